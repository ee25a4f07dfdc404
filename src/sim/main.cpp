// dravo-sim: a Dravo converter simulated on a pseudo-terminal, for demos
// without hardware, tests and benchmarks.

#include "PtyServer.h"
#include "SimConfig.h"
#include "SimDevice.h"
#include "SimImage.h"

#include "link/CommonOptions.h"
#include "link/Protocol.h"
#include "link/Trace.h"
#include "model/DataFiles.h"
#include "model/ImageFile.h"
#include "model/SensorCatalog.h"
#include "model/TemplateImage.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum Exit
{
    ExitOk = 0,
    ExitFailure = 1,
    ExitUsage = 2
};

const char kDescription[] =
    "A Dravo converter simulated on a pseudo-terminal. Prints the port path as its first line\n"
    "and serves until SIGINT, SIGTERM or SIGHUP.\n\n"
    "Replies: versions request: the 4 version bytes. Block read: the 53-character reply line;\n"
    "none when the request's sum does not check or the address is not a multiple of 8 below 512.\n"
    "Block write: \"U\" when stored; a block whose sum does not check, or one named by\n"
    "--reject-block, is rejected with the 4 bytes of --reject-versions; a bad address gets no\n"
    "reply; a block named by --unstored-block gets \"U\" but is not stored. Any other line is\n"
    "ignored.";

struct Number
{
    const char* name;
    qint64 min;
    qint64 max;
};

// Decimal, or hexadecimal with 0x.
bool ParseNumber(const QString& text, const Number& n, qint64& out, QString& error)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok, 0);
    if (!ok || v < n.min || v > n.max) {
        error = QStringLiteral("--%1: \"%2\" is not a number from %3 to %4")
                    .arg(QLatin1String(n.name), text, QString::number(n.min),
                         QString::number(n.max));
        return false;
    }
    out = v;
    return true;
}

bool Option(const QCommandLineParser& p, const Number& n, qint64& out, QString& error)
{
    const QString name = QLatin1String(n.name);
    if (!p.isSet(name))
        return true;
    return ParseNumber(p.value(name), n, out, error);
}

// PATH becomes a symbolic link to the port; an existing link is replaced, any
// other file is left alone.
bool MakeLink(const QString& path, const QString& target, QString& error)
{
    const QByteArray p = QFile::encodeName(path);
    struct stat st
    {
    };
    if (lstat(p.constData(), &st) == 0 && !S_ISLNK(st.st_mode)) {
        error = QStringLiteral("--link: %1 exists and is not a symbolic link").arg(path);
        return false;
    }
    // Made aside and renamed over, so that the path never stops existing for
    // a program that watches it.
    const QByteArray tmp = p + ".dravo-sim-" + QByteArray::number(qint64(getpid()));
    ::unlink(tmp.constData());
    if (symlink(QFile::encodeName(target).constData(), tmp.constData()) != 0 ||
        rename(tmp.constData(), p.constData()) != 0) {
        error = QStringLiteral("--link: cannot make %1: %2")
                    .arg(path, QString::fromLocal8Bit(strerror(errno)));
        ::unlink(tmp.constData());
        return false;
    }
    return true;
}

// Only our own link: another simulator may have taken the path over since.
void RemoveLink(const QString& path, const QString& target)
{
    const QByteArray p = QFile::encodeName(path);
    char buf[4096];
    const ssize_t n = readlink(p.constData(), buf, sizeof buf - 1);
    if (n > 0 && QByteArray(buf, n) == QFile::encodeName(target))
        ::unlink(p.constData());
}

int Fail(int code, const QString& text)
{
    std::fprintf(stderr, "dravo-sim: %s\n", qUtf8Printable(text));
    return code;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("dravo-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QLatin1String(kDescription));
    parser.addHelpOption();
    CommonOptions::Add(parser);
    const auto opt = [&](const char* name, const char* help, const char* value = nullptr) {
        if (value)
            parser.addOption({QLatin1String(name), QLatin1String(help), QLatin1String(value)});
        else
            parser.addOption({QLatin1String(name), QLatin1String(help)});
    };
    opt("link", "Make PATH a symbolic link to the port while serving.", "PATH");
    opt("image", "Start from this 512-byte image file.", "FILE");
    opt("sensor", "Without --image: the template of catalog record N (default 7).", "N");
    opt("serial", "Without --image: serial number seeding the unit's own bytes (default 1).", "N");
    opt("mode-min", "Lowest DAC mode the unit permits (default 0; with --image only if given).",
        "N");
    opt("mode-max", "Highest DAC mode the unit permits (default 6; with --image only if given).",
        "N");
    opt("save", "Keep the image in FILE: written at start and after every stored block.", "FILE");
    opt("device-version", "Firmware version (default 258).", "N");
    opt("loader-version", "Bootloader version (default 5).", "N");
    opt("reject-versions", "Versions carried by a rejection (default: the unit's own).", "D,L");
    opt("baud-timing", "Pace the line like 9600 baud 8N2 (1.146 ms a character), both ways.");
    opt("turnaround", "Wait MS milliseconds before every reply.", "MS");
    opt("silent", "Never answer anything.");
    opt("mute-reads", "Answer the versions request but no block read.");
    opt("corrupt-every", "Damage the reply to every Nth block read.", "N");
    opt("drop-request",
        "Lose request N (from 1, over all requests): no effect, no reply. "
        "Repeatable.",
        "N");
    opt("reject-block", "Reject every write of block K (address 8K). Repeatable.", "K");
    opt("unstored-block",
        "Acknowledge every write of block K with \"U\" but keep its old bytes. Repeatable.", "K");
    opt("garbage-after", "Send N random letters after every reply.", "N");
    opt("late-reply",
        "Answer request N (from 1) 600 ms late, past the host's read time-out, and keep the "
        "line quiet for 100 ms after it. Repeatable.",
        "N");
    opt("no-echo", "Put zeros, not the request's first bytes, before the block in a read reply.");
    opt("log", "One line per request and reply on standard error, in the form of the host "
               "programs' --trace, and a line for each fault applied.");
    parser.process(app);
    if (const CResult language = CommonOptions::ApplyLanguage(parser); !language)
        return Fail(ExitUsage, language.Message());
    if (!parser.positionalArguments().isEmpty())
        return Fail(
            ExitUsage,
            QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first()));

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
            return Fail(ExitUsage, QStringLiteral("--reject-versions: expected D,L"));
        cfg.RejectDeviceVersion = quint16(d);
        cfg.RejectLoaderVersion = quint16(l);
    }
    // The host tells a rejection from an acknowledgement by its first byte.
    if ((cfg.RejectDeviceVersion >> 8) == quint8(Protocol::kAck))
        return Fail(ExitUsage,
                    QStringLiteral("a rejection would start with 0x55 (\"U\") and read as "
                                   "an acknowledgement: device version %1; set "
                                   "--reject-versions")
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
        Trace::OpenDescriptor(STDERR_FILENO);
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
        const QString dataDir = CommonOptions::DataDir(parser);
        const SensorCatalog sensors = LoadSensorCatalog(DataFiles::CatalogPath(dataDir));
        CParamDravo tmpl;
        if (const CResult read =
                ReadImageFile(TemplatePath(dataDir, sensors.at(int(sensor))), tmpl);
            !read)
            return Fail(ExitUsage, read.Message());
        image = MakeFreshImage(tmpl, quint32(serial), quint8(modeMin), quint8(modeMax));
    }

    CSimDevice sim(cfg, image);
    if (const CResult saved = sim.Save(); !saved)
        return Fail(ExitUsage, saved.Message());

    CPtyServer server(sim, cfg);
    if (!server.Open(error))
        return Fail(ExitFailure, error);
    const QString link = parser.value(QStringLiteral("link"));
    if (!link.isEmpty() && !MakeLink(link, server.SlavePath(), error))
        return Fail(ExitUsage, error);

    std::printf("%s\n", qUtf8Printable(server.SlavePath()));
    std::fflush(stdout);

    const bool ok = server.Run(error);
    if (!link.isEmpty())
        RemoveLink(link, server.SlavePath());
    if (!ok)
        return Fail(ExitFailure, error);
    return ExitOk;
}
