#include "CommonOptions.h"

#include "Version.h"
#include "demo/DemoMode.h"
#include "link/LineSettings.h"
#include "link/Trace.h"
#include "model/DataFiles.h"
#include "model/Language.h"
#include "model/SystemPlaces.h"
#include "store/BackupStore.h"
#include "store/StoreBound.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>

namespace CommonOptions {

namespace {
QString Tr(const char* text)
{
    return QCoreApplication::translate("CommonOptions", text);
}
} // namespace

// The texts are taken when the options are added: a program chooses its
// language before it builds the parser that prints its help.
namespace {

void AddVersion(QCommandLineParser& parser)
{
    QCoreApplication::setApplicationVersion(QStringLiteral(DRAVO_VERSION));
    parser.addVersionOption();
}

void AddPortPatterns(QCommandLineParser& parser)
{
    parser.addOption(
        {QStringLiteral("ports"),
         Tr(QT_TRANSLATE_NOOP("CommonOptions",
                              "Искать только на портах, подходящих под PATTERN (шаблон имён; "
                              "можно повторять), или на порту за сервером последовательных "
                              "портов: rfc2217://HOST:PORT, socket://HOST:PORT.")),
         QStringLiteral("PATTERN")});
}

void AddDataDir(QCommandLineParser& parser)
{
    parser.addOption({QStringLiteral("data-dir"),
                      Tr(QT_TRANSLATE_NOOP("CommonOptions",
                                           "Папка с Sensors.dat и ImgEEPROM/ (по умолчанию папка "
                                           "программы).")),
                      QStringLiteral("DIR")});
}

void AddLine(QCommandLineParser& parser)
{
#ifdef Q_OS_WIN
    // Windows' drivers toggle RTS wherever they can (RTS_CONTROL_TOGGLE):
    // the option asks for nothing more there.
    parser.addOption(
        {QStringLiteral("rs485"),
         Tr(QT_TRANSLATE_NOOP("CommonOptions",
                              "Поднимать RTS на время передачи силами драйвера порта "
                              "(RTS_CONTROL_TOGGLE), а не самой программой. В Windows драйвер, "
                              "который это умеет, делает это и без параметра."))});
#else
    parser.addOption({QStringLiteral("rs485"),
                      Tr(QT_TRANSLATE_NOOP("CommonOptions",
                                           "Поднимать RTS на время передачи силами драйвера порта "
                                           "(режим RS-485 ядра), а не самой программой."))});
#endif
    parser.addOption({QStringLiteral("net-latency"),
                      Tr(QT_TRANSLATE_NOOP("CommonOptions",
                                           "Прибавлять MS миллисекунд к каждому тайм-ауту чтения "
                                           "на сетевых портах (rfc2217://, socket://), для линий "
                                           "медленнее локальной сети (по умолчанию 0).")),
                      QStringLiteral("MS")});
}

void AddLanguage(QCommandLineParser& parser)
{
    parser.addOption(
        {QStringLiteral("lang"),
         Tr(QT_TRANSLATE_NOOP("CommonOptions", "Язык сообщений: ru или en (по умолчанию язык "
                                               "пользователя, английский при английском).")),
         QStringLiteral("LANG")});
}

} // namespace

void AddBasic(QCommandLineParser& parser)
{
    AddVersion(parser);
    AddDataDir(parser);
    AddLanguage(parser);
}

void AddPorts(QCommandLineParser& parser)
{
    AddPortPatterns(parser);
    AddLine(parser);
}

void Add(QCommandLineParser& parser)
{
    AddVersion(parser);
    AddPortPatterns(parser);
    AddDataDir(parser);
    AddLine(parser);
    AddLanguage(parser);
}

void AddDemo(QCommandLineParser& parser)
{
    // The folder as the rule that makes it (DemoMode::Folder), as for
    // --backup-dir.
#ifdef Q_OS_WIN
    const QString folder = QStringLiteral("%LOCALAPPDATA%\\dravo-configurator\\demo\\");
#else
    const QString folder = QStringLiteral("~/.local/share/dravo-configurator/demo/");
#endif
    parser.addOption(
        {QStringLiteral("demo"),
         Tr(QT_TRANSLATE_NOOP(
                "CommonOptions",
                "Демонстрация: работать с демонстрационным прибором внутри программы (порт "
                "demo:), а не с настоящими. Его образ хранится между запусками в %1, шаблоны "
                "датчиков берутся демонстрационные, копии образов хранятся там же; никакой "
                "другой порт не открывается, так что в настоящий прибор из демонстрации ничего "
                "не попадает."))
             .arg(folder)});
    parser.addOption(
        {QStringLiteral("demo-fast"),
         Tr(QT_TRANSLATE_NOOP("CommonOptions",
                              "С --demo: демонстрационный прибор отвечает сразу, не выдерживая "
                              "темп линии 9600 бод."))});
}

CResult ApplyDemo(const QCommandLineParser& parser, DemoMode::CScope& scope)
{
    const bool demo = parser.isSet(QStringLiteral("demo"));
    const bool fast = parser.isSet(QStringLiteral("demo-fast"));
    if (fast && !demo)
        return CResult::Failed(QCoreApplication::translate(
            "CommonOptions", "--demo-fast задаётся только вместе с --demo."));
    if (demo)
        scope.Enable(!fast);
    return CResult();
}

namespace {
QString UnknownLanguage(const QString& name)
{
    return QCoreApplication::translate("CommonOptions",
                                       "--lang: неизвестный язык \"%1\" (ожидается ru или en).")
        .arg(name);
}
} // namespace

CResult ApplyLanguage(const QCommandLineParser& parser, const QString& stored)
{
    const QString option = parser.value(QStringLiteral("lang"));
    const bool known = !parser.isSet(QStringLiteral("lang")) || Language::Parse(option);
    // An unknown --lang is told in the language the user would otherwise get.
    Language::Install(
        Language::Choose(known ? option : QString(), stored, QLocale::system().uiLanguages()));
    if (!known)
        return CResult::Failed(UnknownLanguage(option));
    return CResult();
}

CResult ApplyLanguage(const QString& name)
{
    const auto code = Language::Parse(name);
    if (!code)
        return CResult::Failed(UnknownLanguage(name));
    Language::Install(*code);
    return CResult();
}

CResult ChooseLanguage(const std::function<void(QCommandLineParser&)>& addOptions,
                       const QStringList& arguments, const QString& stored)
{
    QCommandLineParser parser;
    addOptions(parser);
    // Refused or not, the parser has read every option it knows.
    parser.parse(arguments);
    return ApplyLanguage(parser, stored);
}

CResult ApplyLine(const QCommandLineParser& parser)
{
    LineSettings line;
    line.kernelRs485 = parser.isSet(QStringLiteral("rs485"));
    LineSettings::Set(line);
    if (parser.isSet(QStringLiteral("net-latency")))
        return ApplyNetLatency(parser.value(QStringLiteral("net-latency")));
    return CResult();
}

void ApplyRs485()
{
    LineSettings line = LineSettings::Current();
    line.kernelRs485 = true;
    LineSettings::Set(line);
}

CResult ApplyNetLatency(const QString& value)
{
    // Up to a minute: more is no link a converter can be served over.
    constexpr int kMaxMs = 60000;
    bool ok = false;
    const int ms = value.trimmed().toInt(&ok);
    if (!ok || ms < 0 || ms > kMaxMs)
        return CResult::Failed(
            QCoreApplication::translate("CommonOptions",
                                        "--net-latency: \"%1\" не число миллисекунд от 0 до %2.")
                .arg(value)
                .arg(kMaxMs));
    LineSettings line = LineSettings::Current();
    line.netLatencyMs = ms;
    LineSettings::Set(line);
    return CResult();
}

void AddTrace(QCommandLineParser& parser)
{
    parser.addOption({QStringLiteral("trace"),
                      Tr(QT_TRANSLATE_NOOP("CommonOptions",
                                           "Писать каждый обмен с прибором в FILE, по строке на "
                                           "запрос и ответ, с временем и смыслом.")),
                      QStringLiteral("FILE")});
}

CResult StartTrace(const QCommandLineParser& parser)
{
    const QString path = parser.value(QStringLiteral("trace"));
    if (path.isEmpty())
        return CResult();
    return Trace::OpenFile(path);
}

QStringList PortPatterns(const QCommandLineParser& parser)
{
    return parser.values(QStringLiteral("ports"));
}

QString DataDir(const QCommandLineParser& parser)
{
    const QString dir = parser.value(QStringLiteral("data-dir"));
    if (!dir.isEmpty())
        return QDir(dir).absolutePath();
    const QString beside = QCoreApplication::applicationDirPath();
    // The demo's templates are its own: never a real converter's, and never
    // used for one.
    if (DemoMode::IsOn()) {
        const QString demo = DemoMode::DataDir(beside);
        return demo.isEmpty() ? beside + QStringLiteral("/demo") : demo;
    }
    // Beside the program, as in a build tree; an installed program finds its
    // data in the shared data folder.
    const QDir shared(beside + QStringLiteral("/../share/dravo-configurator"));
    if (!QFile::exists(DataFiles::CatalogPath(beside)) &&
        !QFile::exists(DataFiles::Find(beside, QStringLiteral("ImgEEPROM"))) && shared.exists())
        return shared.absolutePath();
    return beside;
}

void AddBackupDir(QCommandLineParser& parser)
{
    // The default as the rule that makes it (CBackupStore::DefaultRoot), not
    // as this user's path: the same text serves the manual page.
#ifdef Q_OS_WIN
    parser.addOption(
        {QStringLiteral("backup-dir"),
         Tr(QT_TRANSLATE_NOOP("CommonOptions",
                              "Хранить копии прочитанных и записанных образов в DIR (по умолчанию "
                              "%1)."))
             .arg(QStringLiteral("%LOCALAPPDATA%\\dravo-configurator\\backups")),
         QStringLiteral("DIR")});
#else
    parser.addOption(
        {QStringLiteral("backup-dir"),
         Tr(QT_TRANSLATE_NOOP("CommonOptions",
                              "Хранить копии прочитанных и записанных образов в DIR (по умолчанию "
                              "%1, без XDG_DATA_HOME это %2)."))
             .arg(QStringLiteral("$XDG_DATA_HOME/dravo-configurator/backups"),
                  QStringLiteral("~/.local/share/dravo-configurator/backups")),
         QStringLiteral("DIR")});
#endif
}

QString BackupDir(const QCommandLineParser& parser)
{
    const QString dir = parser.value(QStringLiteral("backup-dir"));
    return dir.isEmpty() ? CBackupStore::DefaultRoot() : QDir(dir).absolutePath();
}

void AddStore(QCommandLineParser& parser)
{
    parser.addOption(
        {QStringLiteral("store"),
         Tr(QT_TRANSLATE_NOOP("CommonOptions",
                              "Хранить копии и записи о настройке в STORE: папка (файловое "
                              "хранилище) или база данных предприятия, "
                              "postgresql://[user@]host[:port]/dbname, пароль к которой берётся из "
                              "%1 или PGPASSWORD (по умолчанию $DRAVO_STORE, иначе файловое "
                              "хранилище в папке --backup-dir)."))
             .arg(SystemPlaces::PasswordFile()),
         QStringLiteral("STORE")});
}

QString Store(const QCommandLineParser& parser)
{
    return parser.value(QStringLiteral("store"));
}

void AddStoreTimeout(QCommandLineParser& parser)
{
    parser.addOption(
        {QStringLiteral("store-timeout"),
         Tr(QT_TRANSLATE_NOOP("CommonOptions",
                              "Ждать хранилище не дольше SECONDS секунд на обращение (база данных "
                              "или занятая папка прибора; по умолчанию %1): дольше не "
                              "задерживается ни чтение, ни запись, а копия сохраняется в папке "
                              "--backup-dir."))
             .arg(StoreBound::kDefaultSeconds),
         QStringLiteral("SECONDS")});
}

CResult ApplyStoreTimeout(const QCommandLineParser& parser)
{
    if (!parser.isSet(QStringLiteral("store-timeout"))) {
        StoreBound::SetMs(StoreBound::kDefaultSeconds * 1000);
        return CResult();
    }
    return ApplyStoreTimeout(parser.value(QStringLiteral("store-timeout")));
}

CResult ApplyStoreTimeout(const QString& value)
{
    bool ok = false;
    const int seconds = value.trimmed().toInt(&ok);
    if (!ok || seconds < StoreBound::kMinSeconds || seconds > StoreBound::kMaxSeconds)
        return CResult::Failed(
            QCoreApplication::translate("CommonOptions",
                                        "--store-timeout: \"%1\" не число секунд от %2 до %3.")
                .arg(value)
                .arg(StoreBound::kMinSeconds)
                .arg(StoreBound::kMaxSeconds));
    StoreBound::SetMs(seconds * 1000);
    return CResult();
}

} // namespace CommonOptions
