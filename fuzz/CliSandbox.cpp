#include "CliSandbox.h"

#include "FuzzSupport.h"

#include "model/ConverterIdentity.h"
#include "model/TemplateImage.h"

#include <QFile>

namespace FuzzEntries {
namespace {

// A unit's image that passes its checks.
CParamDravo CliUnit()
{
    return SaneUnit(29, 7);
}

const QString& CliUnitName()
{
    static const QString name = UnitFingerprint(CliUnit());
    return name;
}

void PutFile(const QString& path, const CParamDravo& image, int size = CParamDravo::Size)
{
    WriteScratch(path, image.data(), size_t(size));
}

// Real names mixed into the arguments: an argument of one byte from 0x80 up
// is the word at that place.
const QStringList& CliWords()
{
    static const QStringList words = [] {
        QStringList w;
        w << QStringList{"catalog", "ports",  "search", "versions", "read",   "show",     "diff",
                         "history", "record", "write",  "set",      "sensor", "provision"};
        w << QStringList{"--json",      "--ports", "--data-dir", "--backup-dir", "--no-backup",
                         "--trace",     "--lang",  "--rs485",    "--version",    "--help",
                         "-h",          "--port",  "--in",       "--out",        "--file",
                         "--no-verify", "--unit",  "--report",   "--records"};
        w << QStringList{
            "ru",         "en",         "unit.img",   "other.img", "short.img", "new.img",
            "port:ttyS0", "record.pdf", "report.csv", "records",   "trace.log", "data",
            "backups",    "7",          "0",          "36",        "-1",        ""};
        w << QStringList{"RangeLow=10",    "RangeHigh=500",  "DacMode=6",
                         "DacAlarm=22",    "LpfTimeConst=1", "PeakFilterBand=0.5",
                         "ColdJunction=1", "DacCalLow=3.9",  "DacCalHigh=20.1"};
        w << QStringLiteral("red\x1b[31m.img") << CliUnitName();
        return w;
    }();
    return words;
}

// Whether a file or folder argument stays in the current folder.
bool StaysInside(const QString& arg)
{
    return !arg.contains(QLatin1String("..")) && !arg.startsWith(QLatin1Char('/')) &&
           !arg.contains(QLatin1String("=/")) && !arg.contains(QLatin1String(":/"));
}

} // namespace

const CliSandbox& Sandbox()
{
    static const CliSandbox box = [] {
        CliSandbox b;
        FUZZ_CHECK(b.root.isValid());
        b.work = QDir(b.root.path()).canonicalPath() + QStringLiteral("/work");
        b.noPorts = b.root.filePath(QStringLiteral("no-ports"));
        b.defaultData = b.root.filePath(QStringLiteral("data-home"));
        FUZZ_CHECK(QDir().mkpath(b.noPorts));
        // The user's own folders stay out of it: the copies' default, and
        // the font cache of a record.
        qputenv("XDG_DATA_HOME", QFile::encodeName(b.defaultData));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(b.root.filePath(QStringLiteral("cache"))));
        return b;
    }();
    return box;
}

void RebuildWork(const CliSandbox& box)
{
    FUZZ_CHECK(QDir(box.work).removeRecursively());
    const QString data = box.work + QStringLiteral("/data");
    const QString copies = box.work + QStringLiteral("/backups/") + CliUnitName();
    FUZZ_CHECK(QDir().mkpath(data + QStringLiteral("/ImgEEPROM")) && QDir().mkpath(copies));
    CParamDravo other = CliUnit();
    other.SetRangeHigh(500);
    PutFile(box.work + QStringLiteral("/unit.img"), CliUnit());
    PutFile(box.work + QStringLiteral("/other.img"), other);
    PutFile(box.work + QStringLiteral("/short.img"), other, 100);
    // A name that would repaint a terminal if shown as it is.
    PutFile(box.work + QStringLiteral("/red\x1b[31m.img"), CliUnit());
    PutFile(TemplatePath(data, BuiltIn()[7]), SaneUnit(5, 9));
    PutFile(copies + QStringLiteral("/20240101T000000.000Z-read.img"), CliUnit());
}

QStringList CliArgumentsOf(const uint8_t* data, size_t size)
{
    QStringList args;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    qsizetype from = 0;
    for (qsizetype i = 0; i <= bytes.size(); ++i) {
        if (i < bytes.size() && bytes[i] != '\0' && bytes[i] != '\n')
            continue;
        const QByteArray piece = bytes.mid(from, i - from);
        const int word = piece.size() == 1 ? quint8(piece[0]) - 0x80 : -1;
        args << (word >= 0 && word < CliWords().size() ? CliWords()[word]
                                                       : QString::fromUtf8(piece));
        from = i + 1;
    }
    if (size == 0)
        args.clear();
    return args;
}

QStringList Sandboxed(const QStringList& given, const CliSandbox& box)
{
    const QString nowhere = box.noPorts + QStringLiteral("/*");
    const QString none = QStringLiteral("none");
    const auto port = [&](const QString& name) {
        return box.work + QLatin1Char('/') + (StaysInside(name) ? name : none);
    };
    QStringList args;
    for (qsizetype i = 0; i < given.size(); ++i) {
        const QString& a = given[i];
        if (a == QLatin1String("--watch"))
            continue;
        // A database on the network is outside the sandbox too.
        if (a.contains(QLatin1String("://")))
            continue;
        if (a == QLatin1String("--store") && i + 1 < given.size() &&
            given[i + 1].contains(QLatin1String("://"))) {
            ++i;
            continue;
        }
        if (a.startsWith(QLatin1String("port:"))) {
            args << QStringLiteral("port:") + port(a.mid(5));
            continue;
        }
        if (!StaysInside(a))
            continue;
        if (a.startsWith(QLatin1String("--ports=")) || a.startsWith(QLatin1String("-ports="))) {
            args << a.left(a.indexOf(QLatin1Char('=')) + 1) + nowhere;
            continue;
        }
        args << a;
        if (i + 1 < given.size()) {
            if (a == QLatin1String("--ports") || a == QLatin1String("-ports")) {
                args << nowhere;
                ++i;
            } else if (a == QLatin1String("--port")) {
                args << port(given[++i]);
            }
        }
    }
    return args;
}

} // namespace FuzzEntries
