#include "FuzzEntries.h"

#include "CliSandbox.h"
#include "FuzzCheck.h"

#include "cli/CliContext.h"
#include "cli/CliMain.h"
#include "link/Trace.h"

#include <QBuffer>
#include <QGuiApplication>

#include <unistd.h>

namespace FuzzEntries {
namespace {

// A QGuiApplication, as dravo-cli's main() makes one for a command that
// draws a record: made here once when the process has no application yet.
bool HaveGuiApplication()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "dravo-cli";
        static char* argv[] = {name, nullptr};
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // It lives as long as the process.
        new QGuiApplication(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("dravo-cli"));
    }
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// What reaches a terminal holds no control character but the line feed and the tab.
bool TerminalSafe(const QByteArray& bytes)
{
    for (QChar c : QString::fromUtf8(bytes)) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\n' && u != u'\t') || (u >= 0x7F && u <= 0x9F))
            return false;
    }
    return true;
}

} // namespace

int CliArgs(const uint8_t* data, size_t size)
{
    const CliSandbox& box = Sandbox();
    const QStringList args =
        QStringList{QStringLiteral("dravo-cli"),          QStringLiteral("--ports"),
                    box.noPorts + QStringLiteral("/*"),   QStringLiteral("--data-dir"),
                    box.work + QStringLiteral("/data"),   QStringLiteral("--backup-dir"),
                    box.work + QStringLiteral("/backups")} +
        Sandboxed(CliArgumentsOf(data, size), box);
    // A record is drawn only where the program would draw it.
    if (!HaveGuiApplication() && CliDraws(args))
        return 0;
    RebuildWork(box);

    QBuffer out, err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    int status = 0;
    {
        const CCurrentDir inside(box.work);
        status = CliMain(args, &out, &err);
        FUZZ_CHECK(QDir::current().canonicalPath() == box.work);
    }
    Trace::CloseFile();

    // An exit status the usage text lists; no signal came, so no 128 + N.
    FUZZ_CHECK(status >= ExitOk && status <= ExitCheck);
    // A usage error or a refused value says why.
    FUZZ_CHECK((status != ExitUsage && status != ExitCheck) || !err.data().isEmpty());
    // Nothing outside the sandbox: no port found, the default copies' folder untouched.
    FUZZ_CHECK(QDir(box.noPorts).isEmpty());
    FUZZ_CHECK(!QFileInfo::exists(box.defaultData));
    // Typed text comes back printable (JSON carries strings as they are; a
    // live display on a terminal draws with escapes).
    if (!::isatty(STDOUT_FILENO) && !::isatty(STDERR_FILENO)) {
        FUZZ_CHECK(TerminalSafe(err.data()));
        if (!args.contains(QLatin1String("--json")) && !args.contains(QLatin1String("-json")))
            FUZZ_CHECK(TerminalSafe(out.data()));
    }
    return 0;
}

} // namespace FuzzEntries
