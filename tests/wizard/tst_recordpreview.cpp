// "Файл" > "Протокол настройки...": the print preview of the record of what
// the page shows, opened offscreen, and the PDF saved from it.

#include "link/SafeWrite.h"
#include "support/Controls.h"
#include "support/ModalDialogs.h"
#include "support/PdfTools.h"
#include "support/Recorders.h"
#include "ui/DlgRecordPreview.h"
#include "ui/MyEdit.h"
#include "ui/UiFixture.h"
#include "wizard/Page2.h"

#include <QAction>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

class TestRecordPreview : public QObject
{
    Q_OBJECT

    QTemporaryDir m_Dir;

private slots:
    void initTestCase() { QVERIFY(m_Dir.isValid()); }

    // The preview shows one page; what it saves is the page's values with the
    // converter that was read, and its footer says what they are: typed and
    // not yet written, or, nothing changed since the read, what the
    // converter holds.
    void previewOfWhatThePageShows_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("footer");
        QTest::newRow("typed, not written")
            << QStringLiteral("777") << QStringLiteral("777 °C")
            << QStringLiteral("Значения, показанные программой: в прибор они ещё не записаны и в "
                              "нём не подтверждены.");
        QTest::newRow("as read") << QString() << QStringLiteral("Версия прибора: 300")
                                 << QStringLiteral("Значения прочитаны из прибора: это то, что "
                                                   "прибор хранит.");
    }
    void previewOfWhatThePageShows()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, footer);
        if (const QString missing = PdfTools::Missing({QStringLiteral("pdftotext")});
            !missing.isEmpty())
            QSKIP(qPrintable(missing));
        UiFixture fx;
        CRecordingReporter reporter;
        CPage2 page(*fx.app, reporter);
        const CReadConverter read{QStringLiteral("/dev/ttyUSB7"), 300, 6, fx.app->m_ParamDevice};
        fx.app->m_ParamWork = read.device;
        fx.app->DeriveSensorIndex();
        page.SetReadConverter(&read);
        page.show();
        if (!typed.isEmpty())
            Control<CMyEdit>(page, "m_edRangeHigh")->setText(typed);

        const QString pdf = m_Dir.filePath(QStringLiteral("page.pdf"));
        bool opened = false;
        OnModal<CDlgRecordPreview>([&](CDlgRecordPreview* dlg) {
            opened = true;
            auto* preview = dlg->findChild<QPrintPreviewWidget*>();
            QVERIFY(preview);
            QTRY_COMPARE(preview->pageCount(), 1);
            // Saving sits beside printing on the preview's own tool bar.
            auto* save = Control<QAction>(dlg, "m_actSavePdf");
            auto* bar = dlg->findChild<QToolBar*>();
            QVERIFY(bar && bar->actions().contains(save));
            QVERIFY(dlg->SavePdf(pdf));
            dlg->reject();
        });
        Control<QAction>(page, "m_actRecord")->trigger();
        QVERIFY(opened);
        QVERIFY2(reporter.messages.isEmpty(), qPrintable(reporter.Texts().join(u'\n')));

        const QString text = PdfTools::Text(pdf);
        for (const QString& e :
             {shown, QStringLiteral("Порт: /dev/ttyUSB7"), QStringLiteral("Версия прибора: 300"),
              QStringLiteral("Версия загрузчика: 6"), footer})
            QVERIFY2(text.contains(e),
                     qPrintable(QStringLiteral("\"%1\" not in: %2").arg(e, text)));
    }

    // A number that cannot be read stops it before any preview, as a save would.
    void unreadableNumberOpensNoPreview()
    {
        UiFixture fx;
        CRecordingReporter reporter;
        CPage2 page(*fx.app, reporter);
        page.show();
        Control<CMyEdit>(page, "m_edLpfTime")->setText(QStringLiteral("abc"));
        // A preview that came up all the same is closed, so that the test ends.
        bool previewed = false;
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, this, [&] {
            if (auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                previewed = true;
                dlg->reject();
            }
        });
        guard.start(3000);
        Control<QAction>(page, "m_actRecord")->trigger();
        QVERIFY(!previewed);
        QCOMPARE(reporter.messages.size(), 1);
    }

    // A PDF that cannot be written is said, naming the file.
    void saveFailureIsReported()
    {
        UiFixture fx;
        CRecordingReporter reporter;
        RecordContent content;
        content.image = fx.app->m_ParamWork;
        content.sensors = fx.app->m_Sensors;
        CDlgRecordPreview dlg(content, reporter);
        const QString path = m_Dir.filePath(QStringLiteral("no-such-folder/r.pdf"));
        QVERIFY(!dlg.SavePdf(path));
        QCOMPARE(reporter.messages.size(), 1);
        QVERIFY2(reporter.messages[0].text.contains(path), qPrintable(reporter.messages[0].text));
    }
};

QTEST_MAIN(TestRecordPreview)
#include "tst_recordpreview.moc"
