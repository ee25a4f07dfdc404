// The exchange log: the recent trace shown, kept within its bound, and saved.

#include "link/FrameCodec.h"
#include "link/Trace.h"
#include "support/Controls.h"
#include "wizard/TraceDlg.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// One test walks the dialog through an empty trace, a trace overfilled past its bound, a
// successful save and a refused one. The trace belongs to Trace and not to a dialog, so each
// CTraceDlg shows what had been collected when it was made.
class TestTraceDlg : public QObject
{
    Q_OBJECT

private slots:
    void showsAndSavesTheRecentTrace()
    {
        Trace::KeepRecent(100);
        // Made before any exchange is traced, so there is nothing to save and the button must be
        // disabled.
        CTraceDlg empty;
        QVERIFY(!Control<QPushButton>(empty, "m_btnSave")->isEnabled());

        // Each round adds two lines, 120 in all against a bound of 100, so the oldest 20 must go.
        for (int i = 0; i < 60; ++i) {
            Trace::Sent(QStringLiteral("/dev/ttyUSB0"), FrameCodec::BuildVersionsRequest(), true);
            // The explicit length keeps the zero byte. Read high byte first, 01 02 is 258 and 00
            // 05 is 5, the "258/5" expected below.
            Trace::Received(QStringLiteral("/dev/ttyUSB0"), QByteArray("\x01\x02\x00\x05", 4), 4,
                            Trace::ReadEnd::Complete);
        }
        // Only the newest lines are kept.
        QCOMPARE(Trace::Recent().size(), 100);

        CTraceDlg dlg;
        const QString shown = Control<QPlainTextEdit>(dlg, "m_Text")->toPlainText();
        // Every line ends with a newline, the last included, which is why the next check on the
        // ending trims first.
        QCOMPARE(shown.count(u'\n'), 100);
        QVERIFY(shown.contains(QStringLiteral("/dev/ttyUSB0  ->  GGGI")));
        QVERIFY(shown.trimmed().endsWith(QStringLiteral("версии 258/5")));
        QVERIFY(Control<QPushButton>(dlg, "m_btnSave")->isEnabled());

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("trace.txt"));
        const CResult saved = dlg.SaveTo(path);
        QVERIFY2(saved, qPrintable(saved.Message()));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()), shown);

        const CResult refused =
            dlg.SaveTo(dir.filePath(QStringLiteral("no/such/folder/trace.txt")));
        QVERIFY(!refused);
        QVERIFY(refused.Message().contains(QStringLiteral("no/such/folder")));
        Trace::KeepRecent(0);
    }
};

QTEST_MAIN(TestTraceDlg)
#include "tst_tracedlg.moc"
