#include "CliMain.h"

#include "CliContext.h"
#include "Commands.h"

#include "demo/DemoMode.h"
#include "link/StopSignals.h"
#include "link/Trace.h"
#include "link/platform/Console.h"
#include "model/DataFiles.h"
#include "startup/CommonOptions.h"
#include "store/StoreChoice.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

QString UsageText();

// Whether `arg` (a command's argument: a file, a folder, port:PATH) names the
// same file as `path`, through links or not.
bool SamePath(const QString& path, QString arg)
{
    if (arg.startsWith(QLatin1String("port:")))
        arg = arg.mid(5);
    if (arg.isEmpty() || arg.startsWith(QLatin1Char('-')))
        return false;
    const auto normal = [](const QString& p) {
        const QFileInfo info(p);
        const QString canonical = info.canonicalFilePath();
        return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
    };
    return normal(path) == normal(arg);
}

// A usage error: the message as one line, then the usage text.
int UsageError(CliContext& ctx, const QString& message)
{
    ctx.Fail(ExitUsage, message);
    ctx.err << UsageText();
    ctx.err.flush();
    return ExitUsage;
}

// The options before the command, their texts in the language chosen by now.
void AddGlobalOptions(QCommandLineParser& parser)
{
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    CommonOptions::Add(parser);
    CommonOptions::AddDemo(parser);
    CommonOptions::AddTrace(parser);
    parser.addOption({QStringLiteral("json"),
                      QCoreApplication::translate("CliMain", "Выводить один объект JSON.")});
    CommonOptions::AddBackupDir(parser);
    CommonOptions::AddStore(parser);
    CommonOptions::AddStoreTimeout(parser);
    parser.addOption(
        {QStringLiteral("no-backup"),
         QCoreApplication::translate("CliMain", "Не хранить копии прочитанных и записанных "
                                                "образов.")});
    parser.addOption({{QStringLiteral("h"), QStringLiteral("help")},
                      QCoreApplication::translate("CliMain", "Эта справка.")});
}

// The global options as the parser lists them (so that an option added to
// every program shows here too), then the commands. Built anew each time: a
// --lang after the command may have changed the language since.
QString UsageText()
{
    QCommandLineParser parser;
    AddGlobalOptions(parser);
    QString options = parser.helpText();
    options = options.mid(options.indexOf(QLatin1Char('\n')) + 1);
    QString text =
        QCoreApplication::translate("CliMain", "Использование: dravo-cli [параметры] COMMAND ...") +
        QLatin1Char('\n') + options + QLatin1Char('\n') +
        QCoreApplication::translate("CliMain", "Команды:") + QLatin1Char('\n');
    for (const CliCommand& c : AllCommands())
        text += QStringLiteral("  %1\n      %2\n").arg(QLatin1String(c.usage), CommandHelp(c));
    text += QLatin1Char('\n') +
            QCoreApplication::translate("CliMain",
                                        "Код завершения: 0 успех, 1 прибор не найден или не "
                                        "прочитан, запись или проверка не удалась, 2 ошибка "
                                        "вызова или файла, 3 не пройдена проверка параметров.") +
            QLatin1Char('\n');
    return text;
}

// Global options come before the command; what follows the command is its own.
void SplitAtCommand(const QStringList& arguments, QStringList& global, QStringList& rest)
{
    global = QStringList{arguments.value(0)};
    int i = 1;
    for (; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (!a.startsWith(QLatin1Char('-')))
            break;
        global << a;
        if ((a == QLatin1String("--ports") || a == QLatin1String("--data-dir") ||
             a == QLatin1String("--trace") || a == QLatin1String("--backup-dir") ||
             a == QLatin1String("--store") || a == QLatin1String("--lang") ||
             a == QLatin1String("--net-latency") || a == QLatin1String("--store-timeout")) &&
            i + 1 < arguments.size())
            global << arguments[++i];
    }
    rest = arguments.mid(i);
}

} // namespace

bool CliDraws(const QStringList& arguments)
{
    QStringList global, rest;
    SplitAtCommand(arguments, global, rest);
    const QString command = rest.value(0);
    return command == QLatin1String("record") ||
           (command == QLatin1String("provision") && rest.contains(QLatin1String("--records")));
}

namespace {

// Words that follow a --ports pattern and name existing files in the same
// folder: the shell expanded an unquoted pattern. None: not that case.
QStringList ExpandedPaths(const QString& pattern, const QStringList& words)
{
    const QString folder = QFileInfo(pattern).path();
    QStringList paths;
    for (const QString& w : words) {
        if (w.startsWith(QLatin1Char('-')) || !QFileInfo::exists(w) ||
            QFileInfo(w).path() != folder)
            break;
        paths << w;
    }
    return paths;
}

// One line instead of the whole usage: the pattern has to reach the program as it was typed.
// The pattern suggested is what the names have in common, then "*".
int ExpandedPatternError(CliContext& ctx, const QString& pattern, const QStringList& paths)
{
    QString common = pattern;
    for (const QString& p : paths) {
        qsizetype n = 0;
        while (n < common.size() && n < p.size() && common[n] == p[n])
            ++n;
        common.truncate(n);
    }
    return ctx.Fail(ExitUsage,
                    QCoreApplication::translate(
                        "CliMain", "--ports %1 %2: оболочка раскрыла шаблон в имена файлов. "
                                   "Возьмите шаблон в кавычки: --ports '%3*'")
                        .arg(pattern, paths.join(QLatin1Char(' ')), common));
}

int RunCliMain(CliContext& ctx, const QStringList& arguments, QIODevice* out, QIODevice* err);

} // namespace

int CliMain(const QStringList& arguments, QIODevice* out, QIODevice* err)
{
    CliContext ctx;
    return ctx.Finish(RunCliMain(ctx, arguments, out, err));
}

namespace {

int RunCliMain(CliContext& ctx, const QStringList& arguments, QIODevice* out, QIODevice* err)
{
    QStringList global, rest;
    SplitAtCommand(arguments, global, rest);

    // The language first, so that the parser's texts (--help, its errors) come in it.
    const CResult language = CommonOptions::ChooseLanguage(AddGlobalOptions, global);
    QCommandLineParser parser;
    AddGlobalOptions(parser);

    if (out) {
        ctx.outCount.SetTarget(out);
    } else {
        ctx.stdoutFile.open(Console::Descriptor(stdout),
                            QIODevice::WriteOnly | QIODevice::Unbuffered,
                            QFileDevice::DontCloseHandle);
        ctx.outCount.SetTarget(&ctx.stdoutFile);
    }
    ctx.out.setDevice(&ctx.outCount);
    if (err)
        ctx.err.setDevice(err);
    ctx.errIsTerminal = !err && Console::IsTerminal(stderr);
    ctx.outIsTerminal = !out && Console::IsTerminal(stdout);
    if (!parser.parse(global))
        return UsageError(ctx, parser.errorText());
    if (!language)
        return UsageError(ctx, language.Message());
    StopSignals::PrepareNote();
    if (parser.isSet(QStringLiteral("version"))) {
        // As QCommandLineParser::showVersion() says it, without ending the process.
        ctx.out << QStringLiteral("dravo-cli ") << QCoreApplication::applicationVersion() << '\n';
        return ExitOk;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        ctx.out << UsageText();
        return ExitOk;
    }
    if (rest.isEmpty())
        return UsageError(ctx, QCoreApplication::translate("CliMain", "Не задана команда."));

    if (const CResult line = CommonOptions::ApplyLine(parser); !line)
        return UsageError(ctx, line.Message());
    if (const CResult bound = CommonOptions::ApplyStoreTimeout(parser); !bound)
        return UsageError(ctx, bound.Message());
    QString tracePath = parser.value(QStringLiteral("trace"));
    ctx.portPatterns = CommonOptions::PortPatterns(parser);
    ctx.json = parser.isSet(QStringLiteral("json"));
    bool noBackup = parser.isSet(QStringLiteral("no-backup"));
    QString storeOption = CommonOptions::Store(parser);
    // A demo's templates, copies and port are its own, so that it is
    // settled before any of them is looked for.
    DemoMode::CScope demo;
    if (const CResult demoOption = CommonOptions::ApplyDemo(parser, demo); !demoOption)
        return UsageError(ctx, demoOption.Message());
    ctx.dataDir = CommonOptions::DataDir(parser);
    QString backupDir = parser.isSet(QStringLiteral("backup-dir")) || !DemoMode::IsOn()
                            ? CommonOptions::BackupDir(parser)
                            : DemoMode::BackupDir();
    if (DemoMode::IsOn())
        ctx.portPatterns.prepend(DemoMode::PortName());

    const QString name = rest.first();
    QStringList args = rest.mid(1);
    // --json and the common options are also accepted after the command.
    QStringList own;
    for (int k = 0; k < args.size(); ++k) {
        const QString& a = args[k];
        if (a == QLatin1String("--json")) {
            ctx.json = true;
        } else if (a == QLatin1String("--rs485")) {
            CommonOptions::ApplyRs485();
        } else if (a == QLatin1String("--trace") && k + 1 < args.size()) {
            tracePath = args[++k];
        } else if (a == QLatin1String("--net-latency") && k + 1 < args.size()) {
            if (const CResult latency = CommonOptions::ApplyNetLatency(args[++k]); !latency)
                return UsageError(ctx, latency.Message());
        } else if (a == QLatin1String("--store-timeout") && k + 1 < args.size()) {
            if (const CResult bound = CommonOptions::ApplyStoreTimeout(args[++k]); !bound)
                return UsageError(ctx, bound.Message());
        } else if (a == QLatin1String("--lang") && k + 1 < args.size()) {
            if (const CResult language = CommonOptions::ApplyLanguage(args[++k]); !language)
                return UsageError(ctx, language.Message());
        } else if (a == QLatin1String("--no-backup")) {
            noBackup = true;
        } else if (a == QLatin1String("--backup-dir") && k + 1 < args.size()) {
            backupDir = QDir(args[++k]).absolutePath();
        } else if (a == QLatin1String("--store") && k + 1 < args.size()) {
            storeOption = args[++k];
        } else if ((a == QLatin1String("--ports") || a == QLatin1String("--data-dir")) &&
                   k + 1 < args.size()) {
            if (a == QLatin1String("--ports")) {
                ctx.portPatterns << args[++k];
                if (const QStringList paths = ExpandedPaths(args[k], args.mid(k + 1));
                    !paths.isEmpty())
                    return ExpandedPatternError(ctx, args[k], paths);
            } else
                ctx.dataDir = args[++k];
        } else {
            own << a;
        }
    }

    ctx.backupDir = backupDir;
    // A demo keeps its copies apart: never in the store that $DRAVO_STORE
    // names for the real converters (a --store given with it is taken).
    ctx.storeSpec = noBackup           ? QString()
                    : DemoMode::IsOn() ? storeOption.trimmed()
                                       : StoreChoice::Choose(storeOption);
    // The trace is made sure of only now that the command line is whole, and
    // never over a file the command itself reads or writes.
    if (!tracePath.isEmpty()) {
        QStringList touched = own;
        touched << DataFiles::CatalogPath(ctx.dataDir);
        if (!noBackup)
            touched << backupDir;
        for (const QString& file : std::as_const(touched))
            if (SamePath(tracePath, file))
                return UsageError(ctx, QCoreApplication::translate(
                                           "CliMain", "--trace %1: этот файл команда сама читает "
                                                      "или пишет; журнал туда не пишется.")
                                           .arg(tracePath));
        if (const CResult trace = Trace::OpenFileWithFirstLine(tracePath); !trace)
            return UsageError(ctx, trace.Message());
    }

    for (const CliCommand& c : AllCommands()) {
        if (name != QLatin1String(c.name))
            continue;
        if (own.contains(QLatin1String("--help")) || own.contains(QLatin1String("-h"))) {
            ctx.out << QCoreApplication::translate("CliMain",
                                                   "Использование: dravo-cli [общие параметры] %1")
                           .arg(QLatin1String(c.usage))
                    << '\n'
                    << CommandHelp(c) << '\n';
            return ExitOk;
        }
        ctx.sensors = LoadSensorCatalog(DataFiles::CatalogPath(ctx.dataDir));
        if (!noBackup) {
            const auto store = StoreChoice::Open(ctx.storeSpec, backupDir, ctx.sensors);
            if (!store)
                return UsageError(ctx, store.Message());
            ctx.store = store.Value();
        }
        const int status = c.run(ctx, own);
        // A stop held while an image was written ends the program now, and
        // says that it was stopped; one that ran its own course (provision)
        // has said so in its summary.
        if (const int sig = StopSignals::Received(); sig && !StopSignals::IsNotifyOnly())
            return ctx.Fail(StopSignals::ExitStatus(sig),
                            QCoreApplication::translate(
                                "CliMain", "Прервано сигналом %1 после окончания записи образа.")
                                .arg(QLatin1String(StopSignals::Name(sig))));
        return status;
    }
    // "--ports /dev/ttyUSB* search" unquoted: the second port became the command.
    const qsizetype portsAt = global.lastIndexOf(QStringLiteral("--ports"));
    if (portsAt >= 0 && portsAt + 1 < global.size()) {
        if (const QStringList paths = ExpandedPaths(global[portsAt + 1], rest); !paths.isEmpty())
            return ExpandedPatternError(ctx, global[portsAt + 1], paths);
    }
    return UsageError(ctx,
                      QCoreApplication::translate("CliMain", "Неизвестная команда: %1").arg(name));
}

} // namespace
