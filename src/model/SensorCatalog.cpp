#include "SensorCatalog.h"

#include "NumberText.h"
#include "ParamDravo.h"
#include "RegularFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>

namespace {

// Names and units are UTF-8 sources of translations, looked up when the
// table is filled: the language is installed long after this table exists.
struct BuiltIn
{
    const char* name;
    const char16_t* file;
    quint8 cls;
    quint8 type;
    const char* unit;
    float low;
    float high;
};

// Units: the Cyrillic "С" of rows 5 and 6 differs from the Latin "C" of the
// other temperature rows; Russian shows both as they stand, English has only
// the Latin one.
#define DEG_CYR QT_TRANSLATE_NOOP("SensorCatalog", "\u00B0\u0421")
// Split, the string would no longer be the one translated.
// clang-format off
#define DEG_LAT QT_TRANSLATE_NOOP("SensorCatalog", "\u00B0" "C")
// clang-format on
#define MILLIAMP QT_TRANSLATE_NOOP("SensorCatalog", "мА")
#define MILLIVOLT QT_TRANSLATE_NOOP("SensorCatalog", "мВ")
#define VOLT QT_TRANSLATE_NOOP("SensorCatalog", "В")

const BuiltIn kBuiltIn[kSensorCount] = {
    {QT_TRANSLATE_NOOP("SensorCatalog", "Универсальный датчик 0-20 мА"), u"IT0_20.dat", 2, 0,
     MILLIAMP, 0, 20},
    {QT_TRANSLATE_NOOP("SensorCatalog", "Универсальный датчик 4-20 мА"), u"IT4_20.dat", 2, 1,
     MILLIAMP, 4, 20},
    {QT_TRANSLATE_NOOP("SensorCatalog", "Универсальный датчик 0-5 мА"), u"IT0_5.dat", 2, 2,
     MILLIAMP, 0, 5},
    {QT_TRANSLATE_NOOP("SensorCatalog", "Универсальный датчик -50 \u2013 50 мВ"), u"mV50.dat", 2, 3,
     MILLIVOLT, -50, 50},
    {QT_TRANSLATE_NOOP("SensorCatalog", "Универсальный датчик 0 \u2013 1 В"), u"U0_1.dat", 2, 4,
     VOLT, 0, 1},
    {QT_TRANSLATE_NOOP("SensorCatalog", "Термопара ТПР (B)"), u"TcplB.dat", 0, 2, DEG_CYR, 100,
     1810},
    {QT_TRANSLATE_NOOP("SensorCatalog", "Термопара ТЖК (J)"), u"TcplJ.dat", 0, 6, DEG_CYR, -200,
     1200},
    {QT_TRANSLATE_NOOP("SensorCatalog", "Термопара ТХА (K)"), u"TcplK.dat", 0, 1, DEG_LAT, -200,
     1360},
    {QT_TRANSLATE_NOOP("SensorCatalog", "Термопара ТХК (L)"), u"TcplL.dat", 0, 0, DEG_LAT, -200,
     800},
    {QT_TRANSLATE_NOOP("SensorCatalog", "Термопара ТНН (N)"), u"TcplN.dat", 0, 5, DEG_LAT, -200,
     1300},
    {QT_TRANSLATE_NOOP("SensorCatalog", "Термопара ТПП (R)"), u"TcplR.dat", 0, 4, DEG_LAT, -50,
     1750},
    {QT_TRANSLATE_NOOP("SensorCatalog", "Термопара ТПП (S)"), u"TcplS.dat", 0, 3, DEG_LAT, -50,
     1750},
    {QT_TRANSLATE_NOOP("SensorCatalog", "Термопара ТМК (T)"), u"TcplT.dat", 0, 10, DEG_LAT, -260,
     400},
    {QT_TRANSLATE_NOOP("SensorCatalog", "Термопара ТВР (A-1)"), u"TcplWRA1.dat", 0, 7, DEG_LAT, 0,
     2500},
    {QT_TRANSLATE_NOOP("SensorCatalog", "Термопара ТВР (A-2)"), u"TcplWRA2.dat", 0, 8, DEG_LAT, 0,
     1800},
    {QT_TRANSLATE_NOOP("SensorCatalog", "Термопара ТВР (A-3)"), u"TcplWRA3.dat", 0, 9, DEG_LAT, 0,
     1800},
    {QT_TRANSLATE_NOOP("SensorCatalog", "ТСМ (Cu 50) W100 = 1,4260"), u"R426_50.dat", 1, 8, DEG_LAT,
     -50, 200},
    {QT_TRANSLATE_NOOP("SensorCatalog", "ТСМ (50М) W100 = 1,4280"), u"R428_50.dat", 1, 13, DEG_LAT,
     -200, 200},
    {QT_TRANSLATE_NOOP("SensorCatalog", "ТСП (Pt 50) W100 = 1,3850"), u"R385_50.dat", 1, 0, DEG_LAT,
     -200, 850},
    {QT_TRANSLATE_NOOP("SensorCatalog", "ТСП (50П) W100 = 1,3910"), u"R391_50.dat", 1, 4, DEG_LAT,
     -232, 1100},
    {QT_TRANSLATE_NOOP("SensorCatalog", "ТСМ (Cu 100) W100 = 1,4260"), u"R426_100.dat", 1, 10,
     DEG_LAT, -50, 200},
    {QT_TRANSLATE_NOOP("SensorCatalog", "ТСМ (100М) W100 = 1,4280"), u"R428_100.dat", 1, 14,
     DEG_LAT, -200, 200},
    {QT_TRANSLATE_NOOP("SensorCatalog", "ТСП (Pt 100) W100 = 1,3850"), u"R385_100.dat", 1, 1,
     DEG_LAT, -200, 850},
    {QT_TRANSLATE_NOOP("SensorCatalog", "ТСП (100П) W100 = 1,3910"), u"R391_100.dat", 1, 5, DEG_LAT,
     -232, 1100},
    {QT_TRANSLATE_NOOP("SensorCatalog", "ТСН (Ni 100) W100 = 1,6170"), u"R617_100.dat", 1, 17,
     DEG_LAT, -55, 175},
    {QT_TRANSLATE_NOOP("SensorCatalog", "ТСП (500П) W100 = 1,3910"), u"R391_500.dat", 1, 6, DEG_LAT,
     -252, 1100},
    {QT_TRANSLATE_NOOP("SensorCatalog", "ТСП (Pt 500) W100 = 1,3850"), u"R385_500.dat", 1, 2,
     DEG_LAT, -200, 850},
    {QT_TRANSLATE_NOOP("SensorCatalog", "ТСМ (Cu 500) W100 = 1,4260"), u"R426_500.dat", 1, 11,
     DEG_LAT, -50, 200},
    {QT_TRANSLATE_NOOP("SensorCatalog", "ТСМ (500М) W100 = 1,4280"), u"R428_500.dat", 1, 15,
     DEG_LAT, -200, 200},
    {QT_TRANSLATE_NOOP("SensorCatalog", "ТСН (Ni500) W100 = 1,6170"), u"R617_500.dat", 1, 18,
     DEG_LAT, -55, 175},
    {QT_TRANSLATE_NOOP("SensorCatalog", "TCM W100 = 1,4260"), u"R426_53.dat", 1, 9, DEG_LAT, -50,
     200},
    {QT_TRANSLATE_NOOP("SensorCatalog", "ТСП (Pt 1K) W100 = 1,3850"), u"R385_1K.dat", 1, 3, DEG_LAT,
     -200, 850},
    {QT_TRANSLATE_NOOP("SensorCatalog", "ТСП (1KП) W100 = 1,3910"), u"R391_1K.dat", 1, 7, DEG_LAT,
     -252, 1100},
    {QT_TRANSLATE_NOOP("SensorCatalog", "ТСМ (Cu 1K) W100 = 1,4260"), u"R426_1K.dat", 1, 12,
     DEG_LAT, -50, 200},
    {QT_TRANSLATE_NOOP("SensorCatalog", "ТСМ (1KМ) W100 = 1,4280"), u"R428_1K.dat", 1, 16, DEG_LAT,
     -200, 200},
    {QT_TRANSLATE_NOOP("SensorCatalog", "ТСН (Ni1K) W100 = 1,6170"), u"R617_1K.dat", 1, 19, DEG_LAT,
     -55, 175},
};

#undef DEG_CYR
#undef DEG_LAT
#undef MILLIAMP
#undef MILLIVOLT
#undef VOLT

// Windows-1251, 0x80..0xBF; 0xC0..0xFF are А..я in order. 0x98 has no
// character and passes through as U+0098, as the system's converter does.
const char16_t kCp1251High[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

// Reads lines the way a text-mode stream does: up to the next line feed or
// the end, a carriage return right before the line feed dropped, Ctrl-Z the
// end of the file. A read fails only when nothing at all is left.
class LineReader
{
public:
    LineReader(const QByteArray& bytes, bool utf8) : m_Bytes(bytes), m_Utf8(utf8)
    {
        const qsizetype eof = m_Bytes.indexOf('\x1A');
        m_End = eof < 0 ? m_Bytes.size() : eof;
        if (m_Utf8 && m_Bytes.startsWith("\xEF\xBB\xBF"))
            m_Pos = 3;
    }

    bool Next(QString& line)
    {
        if (m_Pos >= m_End)
            return false;
        qsizetype lf = m_Bytes.indexOf('\n', m_Pos);
        qsizetype stop = (lf < 0 || lf >= m_End) ? m_End : lf;
        qsizetype len = stop - m_Pos;
        if (stop == lf && len > 0 && m_Bytes.at(stop - 1) == '\r')
            --len;
        const QByteArray raw = m_Bytes.mid(m_Pos, len);
        line = m_Utf8 ? QString::fromUtf8(raw) : DecodeCp1251(raw);
        m_Pos = (stop == lf) ? lf + 1 : m_End;
        return true;
    }

private:
    QByteArray m_Bytes;
    bool m_Utf8 = false;
    qsizetype m_Pos = 0;
    qsizetype m_End = 0;
};

// A catalog saved as UTF-8: valid UTF-8 with any byte outside ASCII in it
// (Cyrillic, a "°" of an all-Latin file, a byte-order mark). A Windows-1251
// text with such bytes is practically never valid UTF-8; a pure ASCII file
// reads the same either way.
bool IsUtf8(const QByteArray& bytes)
{
    bool nonAscii = false;
    for (const char c : bytes)
        if (quint8(c) >= 0x80) {
            nonAscii = true;
            break;
        }
    if (!nonAscii)
        return false;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

// A limit's line must start with a number: a file whose records have none
// there is not a catalog (a log, a binary file, lines out of step), and its
// sensors would all have the limits 0..0.
bool ParseLimit(const QString& line, float& limit)
{
    double v = 0.0;
    if (!NumberText::ParseLeadingDouble(line, v))
        return false;
    limit = float(v);
    return true;
}

} // namespace

QString DecodeCp1251(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const quint8 b = quint8(ch);
        if (b < 0x80)
            out.append(QChar(char16_t(b)));
        else if (b < 0xC0)
            out.append(QChar(kCp1251High[b - 0x80]));
        else
            out.append(QChar(char16_t(0x0410 + (b - 0xC0))));
    }
    return out;
}

void FillDefaultSensors(SensorCatalog& sensors)
{
    sensors.resize(kSensorCount);
    for (int i = 0; i < kSensorCount; ++i) {
        const BuiltIn& b = kBuiltIn[i];
        tagSTSENSORS& r = sensors[i];
        r.Name = QCoreApplication::translate("SensorCatalog", b.name);
        r.ImageFile = QString::fromUtf16(b.file);
        r.SensorClass = b.cls;
        r.SensorType = b.type;
        r.Unit = QCoreApplication::translate("SensorCatalog", b.unit);
        r.LimitLow = b.low;
        r.LimitHigh = b.high;
    }
}

SensorCatalog ParseSensorCatalog(const QByteArray& bytes)
{
    SensorCatalog sensors;
    LineReader reader(bytes, IsUtf8(bytes));
    for (int j = 0; j < kSensorCount; ++j) {
        tagSTSENSORS rec;
        QString l[7];
        bool complete = true;
        for (QString& line : l) {
            if (!reader.Next(line)) {
                complete = false;
                break;
            }
        }
        if (!complete)
            break;
        rec.Name = l[0];
        rec.ImageFile = l[1];
        rec.SensorClass = quint8(NumberText::ParseLeadingInt(l[2]) & 0xFF);
        rec.SensorType = quint8(NumberText::ParseLeadingInt(l[3]) & 0xFF);
        rec.Unit = l[4];
        if (!ParseLimit(l[5], rec.LimitLow) || !ParseLimit(l[6], rec.LimitHigh)) {
            // Nothing of such a file is taken: the built-in catalog is.
            sensors.clear();
            break;
        }
        sensors.append(rec);
    }
    if (sensors.size() < kSensorCount)
        FillDefaultSensors(sensors);
    return sensors;
}

SensorCatalog LoadSensorCatalog(const QString& path)
{
    QFile file;
    SensorCatalog sensors;
    // Read only while no other program holds the file: a catalog being
    // rewritten counts as absent, and so does anything but a regular file.
    if (!OpenRegularFile(file, path, RegularFile::Lock::Shared)) {
        FillDefaultSensors(sensors);
        return sensors;
    }
    // A catalog never needs much: 36 records of 7 short lines. Reading more
    // than this would only waste memory on a wrong file.
    constexpr qint64 kMaxCatalogBytes = 4 * 1024 * 1024;
    // In pieces: a single read of the cap would reserve all of it every time.
    QByteArray bytes;
    while (bytes.size() < kMaxCatalogBytes) {
        const QByteArray chunk =
            file.read(qMin<qint64>(64 * 1024, kMaxCatalogBytes - bytes.size()));
        if (chunk.isEmpty())
            break;
        bytes += chunk;
    }
    file.close();
    return ParseSensorCatalog(bytes);
}

int FindSensor(const SensorCatalog& sensors, const CParamDravo& image)
{
    return FindSensor(sensors, image.SensorClass(), image.SensorType());
}

int FindSensor(const SensorCatalog& sensors, quint8 sensorClass, quint8 sensorType)
{
    for (int j = 0; j < sensors.size(); ++j)
        if (sensors[j].SensorClass == sensorClass && sensors[j].SensorType == sensorType)
            return int(j);
    return -1;
}
