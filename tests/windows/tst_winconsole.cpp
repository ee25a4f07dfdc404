// dravo-cli.exe in a console window of its own under Wine, read back from
// the console's screen: its Russian shows as Russian (the console's output
// code page is UTF-8 while it runs, and given back afterwards), and the
// live lines of provision leave no escape sequences behind.

#include "WineRig.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <windows.h>

namespace {

bool RunsUnderWine()
{
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// A console of its own running cmd.exe, which runs `command` and stays, so
// that its screen can be read afterwards.
class CConsoleWindow
{
public:
    explicit CConsoleWindow(const QString& command)
    {
        // cmd takes the outer quotes off a command that starts with one.
        std::wstring line =
            (QStringLiteral("cmd.exe /k \"") + command + QLatin1Char('"')).toStdWString();
        STARTUPINFOW si{};
        si.cb = sizeof si;
        m_Started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE,
                                   CREATE_NEW_CONSOLE, nullptr, nullptr, &si, &m_Process);
    }
    ~CConsoleWindow()
    {
        if (!m_Started)
            return;
        TerminateProcess(m_Process.hProcess, 0);
        CloseHandle(m_Process.hThread);
        CloseHandle(m_Process.hProcess);
    }
    bool Started() const { return m_Started; }

    // The screen's text, row by row, and the console's output code page.
    QString Screen(UINT* codePage = nullptr) const
    {
        FreeConsole();
        if (!AttachConsole(m_Process.dwProcessId))
            return QString();
        HANDLE out =
            CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        QString text;
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (out != INVALID_HANDLE_VALUE && GetConsoleScreenBufferInfo(out, &info)) {
            const int width = info.dwSize.X;
            std::wstring row(size_t(width), L' ');
            for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
                DWORD n = 0;
                ReadConsoleOutputCharacterW(out, row.data(), DWORD(width), COORD{0, y}, &n);
                text += QString::fromWCharArray(row.data(), int(n)).trimmed() + QLatin1Char('\n');
            }
        }
        if (codePage)
            *codePage = GetConsoleOutputCP();
        if (out != INVALID_HANDLE_VALUE)
            CloseHandle(out);
        FreeConsole();
        return text;
    }

private:
    PROCESS_INFORMATION m_Process{};
    bool m_Started = false;
};

QString Cli()
{
    return QLatin1Char('"') +
           QDir::toNativeSeparators(QStringLiteral(DRAVO_APP_DIR "/dravo-cli.exe")) +
           QLatin1Char('"');
}

} // namespace

class TestWinConsole : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_Dir;

private slots:
    void initTestCase()
    {
        QVERIFY(m_Dir.isValid());
        if (RunsUnderWine() && qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("Wine opens a console window only on an X server: run under tests/windows/run.sh "
                  "with Xvfb installed");
    }

    void russianShowsInTheConsole()
    {
        WINE_RIG_PORT(com, "CONVERTER");
        CConsoleWindow console(Cli() + QStringLiteral(" --lang ru --no-backup read --port ") + com);
        QVERIFY(console.Started());
        QTRY_VERIFY_WITH_TIMEOUT(console.Screen().contains(QStringLiteral("LpfTimeConst")), 60000);
        const QString screen = console.Screen();
        QVERIFY2(screen.contains(QStringLiteral("Термопара ТХА (K)")), qPrintable(screen));
        QVERIFY2(screen.contains(QStringLiteral("Учитывать")), qPrintable(screen));
        // The console is given back as it was: not left in UTF-8.
        UINT codePage = 0;
        console.Screen(&codePage);
        QVERIFY(codePage != CP_UTF8);
    }

    void provisionsLiveLinesLeaveNoEscapes()
    {
        WINE_RIG_PORT(first, "CONVERTER");
        WINE_RIG_PORT(second, "SECOND");
        const QString golden =
            QDir::toNativeSeparators(m_Dir.filePath(QStringLiteral("golden.img")));
        {
            CConsoleWindow read(Cli() + QStringLiteral(" --no-backup read --port ") + first +
                                QStringLiteral(" --out \"") + golden + QLatin1Char('"'));
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(golden), 60000);
        }
        CConsoleWindow console(Cli() + QStringLiteral(" --lang ru --no-backup --ports ") + first +
                               QStringLiteral(" --ports ") + second +
                               QStringLiteral(" provision --in \"") + golden + QLatin1Char('"'));
        QVERIFY(console.Started());
        // Its summary: two units, in Russian.
        QTRY_VERIFY_WITH_TIMEOUT(console.Screen().contains(QStringLiteral("Итого приборов: 2")),
                                 60000);
        const QString screen = console.Screen();
        const bool escapes = screen.contains(QStringLiteral("[2K")) ||
                             screen.contains(QStringLiteral("[J")) || screen.contains(QChar(0x1b));
        if (escapes && RunsUnderWine())
            QSKIP("Wine's console moves the cursor but does not erase lines (ESC [2K, ESC [J): how "
                  "the live lines look is for a real Windows console");
        QVERIFY2(!escapes, qPrintable(screen));
    }
};

QTEST_GUILESS_MAIN(TestWinConsole)
#include "tst_winconsole.moc"
