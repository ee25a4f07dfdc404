// Stops on Windows under Wine: logoff and shutdown reach a window program as
// WM_QUERYENDSESSION at the stop channel's hidden window, which asks Windows
// to wait while an image is written and tells the program to end as Exit.
// Console control events (Ctrl-C, Ctrl-Break, the console's close) Wine does
// not deliver to a program it did not start in a console of its own.

#include "link/StopSignals.h"

#include <QCoreApplication>
#include <QTest>

#include <windows.h>

namespace {

// What every top-level window of this thread answers WM_QUERYENDSESSION:
// false when one asks Windows to wait.
bool EveryoneLetsTheSessionEnd()
{
    BOOL all = TRUE;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND w, LPARAM p) -> BOOL {
            if (!SendMessageW(w, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF))
                *reinterpret_cast<BOOL*>(p) = FALSE;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&all));
    return all;
}

} // namespace

class TestWinStops : public QObject
{
    Q_OBJECT

private:
    QObject m_Context;
    int m_Told = 0;

private slots:
    void initTestCase()
    {
        StopSignals::Install();
        QVERIFY(StopSignals::NotifyOnly(&m_Context, [this] { ++m_Told; }));
    }

    void init()
    {
        StopSignals::ResetForTest();
        m_Told = 0;
    }

    void logoffWhileWritingWaitsForTheWrite()
    {
        bool ends = true;
        {
            const StopSignals::CWriteSection writing;
            QVERIFY(writing.IsOpen());
            QVERIFY(StopSignals::WriteInProgress());
            ends = EveryoneLetsTheSessionEnd();
        }
        QVERIFY(!ends);
        // The program is told, and ends as Exit once the write is over.
        QTRY_COMPARE(m_Told, 1);
        QCOMPARE(StopSignals::Received(), StopSignals::kTerminate);
    }

    void logoffOtherwiseEndsAtOnce()
    {
        QVERIFY(!StopSignals::WriteInProgress());
        QVERIFY(EveryoneLetsTheSessionEnd());
        QTRY_COMPARE(m_Told, 1);
        // A write asked for after the stop does not start.
        const StopSignals::CWriteSection late;
        QVERIFY(!late.IsOpen());
    }

    void consoleControlEvents()
    {
        QSKIP("Wine delivers no console control event (GenerateConsoleCtrlEvent, a typed Ctrl-C) "
              "to these programs: Ctrl-C, Ctrl-Break and the console's close held through a write "
              "are for a real Windows machine");
    }
};

QTEST_GUILESS_MAIN(TestWinStops)
#include "tst_winstops.moc"
