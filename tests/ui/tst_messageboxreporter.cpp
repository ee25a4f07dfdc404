/*
 * Opens real message boxes through CMessageBoxReporter and checks what the user would see: title,
 * text, icon and the treatment of markup. A report blocks while its box is open, so each test
 * first gives OnModal a function that reads the box and closes it, then makes the report, and
 * compares what was read once the call has returned.
 */
#include "support/ModalDialogs.h"
#include "ui/MessageBoxReporter.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

// Both enums serve as test data columns, which Qt Test can store and fetch only for declared
// metatypes.
Q_DECLARE_METATYPE(CReporter::Kind)
Q_DECLARE_METATYPE(QMessageBox::Icon)

class TestMessageBoxReporter : public QObject
{
    Q_OBJECT

private slots:
    void box_data();
    void box();
    void outsideNamesAreText();
};

void TestMessageBoxReporter::box_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<CReporter::Kind>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QMessageBox::Icon>("icon");
    QTest::newRow("error, own caption") << "Конфигуратор Dravo" << CReporter::Kind::Error
                                        << "Конфигуратор Dravo" << QMessageBox::Critical;
    // The expected title is the application name, which box() sets before it reports.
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
    // No row expects Question, so the icon check fails if the box was never seen.
    QMessageBox::Icon seenIcon = QMessageBox::Question;
    // The values are copied out while the box is open, and the checks do not touch the box after
    // the report. Without accept() the report would not return.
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

// A port, program or file name in a message that looks like markup is
// shown as it is, in the text and in the details.
void TestMessageBoxReporter::outsideNamesAreText()
{
    const QString name = QStringLiteral("<b>ttyUSB0</b>");
    QList<Qt::TextFormat> formats;
    QStringList texts;
    OnModal<QMessageBox>([&](QMessageBox* box) {
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (label->text().contains(name)) {
                formats << label->textFormat();
                texts << label->text();
            }
        }
        box->accept();
    });
    CMessageBoxReporter reporter;
    reporter.ReportDetailed(QString(), name, QStringLiteral("Порт %1 исчез.").arg(name),
                            CReporter::Kind::Error);
    // One label holds the text and one the details. Both have to be PlainText, since Qt's
    // automatic format would take the tags in the name for markup and hide them.
    QCOMPARE(formats, (QList<Qt::TextFormat>{Qt::PlainText, Qt::PlainText}));
    QCOMPARE(texts.size(), 2);
}

QTEST_MAIN(TestMessageBoxReporter)
#include "tst_messageboxreporter.moc"
