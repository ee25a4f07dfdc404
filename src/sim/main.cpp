// dravo-sim: a Dravo converter simulated on a pseudo-terminal, for demos
// without hardware, tests and benchmarks.

#include "PortLink.h"
#include "PtyServer.h"
#include "SimConfig.h"
#include "SimDevice.h"
#include "SimImage.h"

#include "demo/DemoMode.h"

#include "link/Protocol.h"
#include "link/Trace.h"
#include "link/platform/Console.h"
#include "link/platform/FileLimit.h"
#include "model/DataFiles.h"
#include "model/DemoTemplate.h"
#include "model/ImageFile.h"
#include "model/SensorCatalog.h"
#include "model/TemplateImage.h"
#include "startup/CommonOptions.h"
#include "startup/QtNotes.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <limits>

namespace {

// Codes returned by main through Fail or directly. Usage covers more than bad arguments: an image
// or template that can't be read, a first save that fails and a link that can't be made end with
// it too. Failure is left for the port, when Open or Run reports an error.
enum Exit
{
    ExitOk = 0,
    ExitFailure = 1,
    ExitUsage = 2
};

// Looks the text up in the "SimMain" context at the moment of the call, so the result depends on
// the language chosen by then. The literals are marked with QT_TRANSLATE_NOOP under the same
// context, since lupdate can't collect a string that reaches here as a variable.
QString Tr(const char* text)
{
    return QCoreApplication::translate("SimMain", text);
}

// Only marked for translation here; AddOptions passes it through Tr, because a constant is set up
// before a language can be chosen. It states to the user how each kind of request is answered, so
// a change in the replies has to be carried over here.
const char kDescription[] = QT_TRANSLATE_NOOP(
    "SimMain",
    "Прибор Dravo, имитируемый на псевдотерминале. Первой строкой выводит путь порта\n"
    "и работает до SIGINT, SIGTERM или SIGHUP.\n\n"
    "Ответы: на запрос версий - 4 байта версий. На чтение блока - строка ответа из 53\n"
    "символов; ответа нет, когда сумма запроса не сходится или адрес не кратен 8 или не\n"
    "меньше 512. На запись блока - \"U\", когда блок сохранён; блок, сумма которого не\n"
    "сходится, или блок из --reject-block отвергается 4 байтами --reject-versions; на\n"
    "неверный адрес ответа нет; блок из --unstored-block получает \"U\", но не\n"
    "сохраняется. Прочие строки пропускаются.");

// The options with their help, added once the language is chosen.
void AddOptions(QCommandLineParser& parser)
{
    parser.setApplicationDescription(Tr(kDescription));
    parser.addHelpOption();
    // A simulator has no ports to look for and no line to set: only these.
    CommonOptions::AddBasic(parser);
    const auto opt = [&](const char* name, const char* help, const char* value = nullptr) {
        if (value)
            parser.addOption({QLatin1String(name), Tr(help), QLatin1String(value)});
        else
            parser.addOption({QLatin1String(name), Tr(help)});
    };
    opt("link",
        QT_TRANSLATE_NOOP("SimMain", "Сделать PATH символьной ссылкой на порт на время работы."),
        "PATH");
    opt("image", QT_TRANSLATE_NOOP("SimMain", "Начать с этого файла образа в 512 байт."), "FILE");
    opt("sensor",
        QT_TRANSLATE_NOOP("SimMain", "Без --image: шаблон записи N каталога (по умолчанию 7)."),
        "N");
    opt("serial",
        QT_TRANSLATE_NOOP("SimMain", "Без --image: заводской номер, от которого строятся "
                                     "собственные байты прибора (по умолчанию 1)."),
        "N");
    opt("mode-min",
        QT_TRANSLATE_NOOP("SimMain", "Наименьший режим ЦАП, разрешённый прибору (по умолчанию 0; "
                                     "с --image только если задан)."),
        "N");
    opt("mode-max",
        QT_TRANSLATE_NOOP("SimMain", "Наибольший режим ЦАП, разрешённый прибору (по умолчанию 6; "
                                     "с --image только если задан)."),
        "N");
    opt("save",
        QT_TRANSLATE_NOOP("SimMain", "Хранить образ в FILE: он пишется при запуске и после "
                                     "каждого сохранённого блока."),
        "FILE");
    opt("device-version", QT_TRANSLATE_NOOP("SimMain", "Версия прошивки (по умолчанию 258)."), "N");
    opt("loader-version", QT_TRANSLATE_NOOP("SimMain", "Версия загрузчика (по умолчанию 5)."), "N");
    opt("reject-versions",
        QT_TRANSLATE_NOOP("SimMain", "Версии в отказе (по умолчанию собственные версии прибора)."),
        "D,L");
    opt("baud-timing", QT_TRANSLATE_NOOP("SimMain", "Выдерживать темп линии 9600 бод 8N2 (1,146 "
                                                    "мс на символ) в обе стороны."));
    opt("turnaround", QT_TRANSLATE_NOOP("SimMain", "Ждать MS миллисекунд перед каждым ответом."),
        "MS");
    opt("silent", QT_TRANSLATE_NOOP("SimMain", "Не отвечать ни на что."));
    opt("mute-reads",
        QT_TRANSLATE_NOOP("SimMain", "Отвечать на запрос версий, но ни на одно чтение блока."));
    opt("corrupt-every", QT_TRANSLATE_NOOP("SimMain", "Портить ответ на каждое N-е чтение блока."),
        "N");
    opt("drop-request",
        QT_TRANSLATE_NOOP("SimMain", "Терять запрос N (с 1, по всем запросам): ни действия, ни "
                                     "ответа. Можно повторять."),
        "N");
    opt("reject-block",
        QT_TRANSLATE_NOOP("SimMain",
                          "Отвергать каждую запись блока K (адрес 8K). Можно повторять."),
        "K");
    opt("unstored-block",
        QT_TRANSLATE_NOOP("SimMain", "Подтверждать каждую запись блока K ответом \"U\", но "
                                     "оставлять его прежние байты. Можно повторять."),
        "K");
    opt("garbage-after",
        QT_TRANSLATE_NOOP("SimMain", "Посылать N случайных букв после каждого ответа."), "N");
    opt("late-reply",
        QT_TRANSLATE_NOOP("SimMain",
                          "Отвечать на запрос N (с 1) на 600 мс позже, после тайм-аута чтения "
                          "программы, и затем 100 мс держать линию тихой. Можно повторять."),
        "N");
    opt("no-echo", QT_TRANSLATE_NOOP("SimMain", "Ставить в ответе на чтение перед блоком нули, а "
                                                "не первые байты запроса."));
    opt("log", QT_TRANSLATE_NOOP("SimMain",
                                 "Строка на каждый запрос и ответ в стандартный поток ошибок, в "
                                 "том же виде, что --trace у dravo-cli и dravo-configurator, и "
                                 "строка на каждую применённую неисправность."));
}

// An option's name with the range its value may take, so that parsing and the error message draw
// on the same numbers.
struct Number
{
    // Without the leading dashes: Option looks it up in the parser as it stands, and the message
    // adds the dashes.
    const char* name;
    // Both bounds are allowed values.
    qint64 min;
    qint64 max;
};

// Decimal, or hexadecimal with 0x.
bool ParseNumber(const QString& text, const Number& n, qint64& out, QString& error)
{
    bool ok = false;
    // Base 0 lets the prefix choose the base: "10" gives 10 and "0x10" gives 16. Text that is not
    // a number, or does not fit 64 bits, clears ok.
    const qint64 v = text.trimmed().toLongLong(&ok, 0);
    if (!ok || v < n.min || v > n.max) {
        error =
            Tr(QT_TRANSLATE_NOOP("SimMain", "--%1: \"%2\" не число от %3 до %4"))
                .arg(QLatin1String(n.name), text, QString::number(n.min), QString::number(n.max));
        return false;
    }
    // Written only on success, so that a refused value leaves the caller's variable as it was.
    out = v;
    return true;
}

// An option that was not given counts as success and leaves out untouched. The caller therefore
// puts the default there beforehand, and that default is not held to the range: --corrupt-every
// starts at 0 although the least value accepted is 1. For a repeated option the parser gives the
// last value.
bool Option(const QCommandLineParser& p, const Number& n, qint64& out, QString& error)
{
    const QString name = QLatin1String(n.name);
    if (!p.isSet(name))
        return true;
    return ParseNumber(p.value(name), n, out, error);
}

// Hands the code back so that main can report and leave in one return statement. It writes to
// stderr, as stdout carries the port's path for whoever started the program.
int Fail(int code, const QString& text)
{
    std::fprintf(stderr, "dravo-sim: %s\n", qUtf8Printable(text));
    return code;
}

} // namespace

int main(int argc, char** argv)
{
    // Every port, connection and thread takes descriptors: as many as the
    // system lets the program have, before it opens anything.
    FileLimit::RaiseToMost();
    // Qt's notes about the session (no runtime folder as root) are not ours to show.
    QtNotes::Quieten();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("dravo-sim"));

    // The language first, so that --help and the parser's errors come in it.
    const CResult language = CommonOptions::ChooseLanguage(AddOptions, app.arguments());
    QCommandLineParser parser;
    AddOptions(parser);
    parser.process(app);
    if (!language)
        return Fail(ExitUsage, language.Message());
    if (!parser.positionalArguments().isEmpty())
        return Fail(ExitUsage, Tr(QT_TRANSLATE_NOOP("SimMain", "лишний аргумент \"%1\""))
                                   .arg(parser.positionalArguments().first()));

    CSimConfig cfg;
    QString error;
    qint64 sensor = 7, serial = 1, modeMin = 0, modeMax = 6;
    qint64 device = cfg.DeviceVersion, loader = cfg.LoaderVersion, turnaround = 0, corrupt = 0,
           garbage = 0;
    if (!Option(parser, {"sensor", 0, kSensorCount - 1}, sensor, error) ||
        !Option(parser, {"serial", 0, 0xFFFFFFFFll}, serial, error) ||
        !Option(parser, {"mode-min", 0, 255}, modeMin, error) ||
        !Option(parser, {"mode-max", 0, 255}, modeMax, error) ||
        !Option(parser, {"device-version", 0, 0xFFFF}, device, error) ||
        !Option(parser, {"loader-version", 0, 0xFFFF}, loader, error) ||
        !Option(parser, {"turnaround", 0, 600000}, turnaround, error) ||
        !Option(parser, {"corrupt-every", 1, 1000000000}, corrupt, error) ||
        !Option(parser, {"garbage-after", 0, 10000}, garbage, error))
        return Fail(ExitUsage, error);
    cfg.DeviceVersion = quint16(device);
    cfg.LoaderVersion = quint16(loader);
    cfg.RejectDeviceVersion = cfg.DeviceVersion;
    cfg.RejectLoaderVersion = cfg.LoaderVersion;
    if (parser.isSet(QStringLiteral("reject-versions"))) {
        const QStringList parts = parser.value(QStringLiteral("reject-versions")).split(u',');
        qint64 d = 0, l = 0;
        if (parts.size() != 2 || !ParseNumber(parts[0], {"reject-versions", 0, 0xFFFF}, d, error) ||
            !ParseNumber(parts[1], {"reject-versions", 0, 0xFFFF}, l, error))
            return Fail(ExitUsage,
                        Tr(QT_TRANSLATE_NOOP("SimMain", "--reject-versions: ожидается D,L")));
        cfg.RejectDeviceVersion = quint16(d);
        cfg.RejectLoaderVersion = quint16(l);
    }
    // The host tells a rejection from an acknowledgement by its first byte.
    if ((cfg.RejectDeviceVersion >> 8) == quint8(Protocol::kAck))
        return Fail(
            ExitUsage,
            Tr(QT_TRANSLATE_NOOP("SimMain", "отказ начинался бы с 0x55 (\"U\") и читался бы как "
                                            "подтверждение: версия прибора %1; задайте "
                                            "--reject-versions"))
                .arg(cfg.RejectDeviceVersion));
    for (const QString& v : parser.values(QStringLiteral("drop-request"))) {
        qint64 n = 0;
        if (!ParseNumber(v, {"drop-request", 1, std::numeric_limits<qint64>::max()}, n, error))
            return Fail(ExitUsage, error);
        cfg.DropRequests << n;
    }
    for (const QString& v : parser.values(QStringLiteral("late-reply"))) {
        qint64 n = 0;
        if (!ParseNumber(v, {"late-reply", 1, std::numeric_limits<qint64>::max()}, n, error))
            return Fail(ExitUsage, error);
        cfg.LateReplies << n;
    }
    cfg.NoEcho = parser.isSet(QStringLiteral("no-echo"));
    for (const QString& v : parser.values(QStringLiteral("reject-block"))) {
        qint64 k = 0;
        if (!ParseNumber(v, {"reject-block", 0, CParamDravo::BlockCount - 1}, k, error))
            return Fail(ExitUsage, error);
        cfg.RejectBlocks << int(k);
    }
    for (const QString& v : parser.values(QStringLiteral("unstored-block"))) {
        qint64 k = 0;
        if (!ParseNumber(v, {"unstored-block", 0, CParamDravo::BlockCount - 1}, k, error))
            return Fail(ExitUsage, error);
        cfg.UnstoredBlocks << int(k);
    }
    cfg.TurnaroundMs = int(turnaround);
    cfg.CorruptEvery = int(corrupt);
    cfg.GarbageAfter = int(garbage);
    cfg.BaudTiming = parser.isSet(QStringLiteral("baud-timing"));
    cfg.Silent = parser.isSet(QStringLiteral("silent"));
    cfg.MuteReads = parser.isSet(QStringLiteral("mute-reads"));
    cfg.Log = parser.isSet(QStringLiteral("log"));
    // The exchanges in the same form as the host programs' --trace.
    if (cfg.Log)
        Trace::OpenDescriptor(Console::Descriptor(stderr));
    cfg.SavePath = parser.value(QStringLiteral("save"));

    CParamDravo image;
    if (parser.isSet(QStringLiteral("image"))) {
        if (const CResult read = ReadImageFile(parser.value(QStringLiteral("image")), image); !read)
            return Fail(ExitUsage, read.Message());
        if (parser.isSet(QStringLiteral("mode-min")))
            image.SetDacModeMin(quint8(modeMin));
        if (parser.isSet(QStringLiteral("mode-max")))
            image.SetDacModeMax(quint8(modeMax));
    } else {
        // The demo templates where they are installed: a simulated converter
        // is a demo one. --data-dir names another folder.
        const QString demoDir = DemoMode::DataDir(QCoreApplication::applicationDirPath());
        const QString dataDir = parser.isSet(QStringLiteral("data-dir")) || demoDir.isEmpty()
                                    ? CommonOptions::DataDir(parser)
                                    : demoDir;
        const SensorCatalog sensors = LoadSensorCatalog(DataFiles::CatalogPath(dataDir));
        CParamDravo tmpl;
        const QString path = TemplatePath(dataDir, sensors.at(int(sensor)));
        if (!parser.isSet(QStringLiteral("data-dir")) && !QFileInfo::exists(path)) {
            // Installed without the manufacturer's templates: a made-up image,
            // so that the simulator can be tried at once.
            tmpl = DemoTemplate(sensors.at(int(sensor)), int(sensor));
            std::fprintf(stderr, "dravo-sim: %s\n",
                         qUtf8Printable(QCoreApplication::translate(
                                            "SimMain", "шаблона %1 нет: взят демонстрационный "
                                                       "образ (не шаблон производителя)")
                                            .arg(path)));
        } else if (const CResult read = ReadImageFile(path, tmpl); !read) {
            return Fail(ExitUsage, read.Message());
        }
        image = MakeFreshImage(tmpl, quint32(serial), quint8(modeMin), quint8(modeMax));
    }

    CSimDevice sim(cfg, image);
    if (const CResult saved = sim.Save(); !saved)
        return Fail(ExitUsage, saved.Message());

    CPtyServer server(sim, cfg);
    if (!server.Open(error))
        return Fail(ExitFailure, error);
    const QString link = parser.value(QStringLiteral("link"));
    if (!link.isEmpty())
        if (const CResult linked = MakePortLink(link, server.SlavePath()); !linked)
            return Fail(ExitUsage, linked.Message());

    std::printf("%s\n", qUtf8Printable(server.SlavePath()));
    std::fflush(stdout);

    const bool ok = server.Run(error);
    if (!link.isEmpty())
        RemovePortLink(link, server.SlavePath());
    if (!ok)
        return Fail(ExitFailure, error);
    return ExitOk;
}
