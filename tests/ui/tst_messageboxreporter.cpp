#include "support/ModalDialogs.h"
#include "ui/MessageBoxReporter.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>

Q_DECLARE_METATYPE(CReporter::Kind)
Q_DECLARE_METATYPE(QMessageBox::Icon)

class TestMessageBoxReporter : public QObject
{
    Q_OBJECT

private slots:
    void box_data();
    void box();
};

void TestMessageBoxReporter::box_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<CReporter::Kind>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QMessageBox::Icon>("icon");
    QTest::newRow("error, own caption") << "Конфигуратор Dravo" << CReporter::Kind::Error
                                        << "Конфигуратор Dravo" << QMessageBox::Critical;
    QTest::newRow("warning, program name")
        << "" << CReporter::Kind::Warning << "dravo-test" << QMessageBox::Warning;
    QTest::newRow("information") << "" << CReporter::Kind::Information << "dravo-test"
                                 << QMessageBox::Information;
    QTest::newRow("plain") << "" << CReporter::Kind::Plain << "dravo-test" << QMessageBox::NoIcon;
}

void TestMessageBoxReporter::box()
{
    QFETCH(QString, caption);
    QFETCH(CReporter::Kind, kind);
    QFETCH(QString, title);
    QFETCH(QMessageBox::Icon, icon);
    QCoreApplication::setApplicationName(QStringLiteral("dravo-test"));
    QString seenTitle, seenText;
    QMessageBox::Icon seenIcon = QMessageBox::Question;
    OnModal<QMessageBox>([&](QMessageBox* box) {
        seenTitle = box->windowTitle();
        seenText = box->text();
        seenIcon = box->icon();
        box->accept();
    });
    CMessageBoxReporter reporter;
    reporter.Report(caption, QStringLiteral("Новые настройки записаны в прибор."), kind);
    QCOMPARE(seenTitle, title);
    QCOMPARE(seenText, QStringLiteral("Новые настройки записаны в прибор."));
    QCOMPARE(seenIcon, icon);
}

QTEST_MAIN(TestMessageBoxReporter)
#include "tst_messageboxreporter.moc"
