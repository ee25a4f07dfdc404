#include "IntentFile.h"

#include "model/ConverterIdentity.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cstring>

namespace IntentFile {

namespace {

const QString kPrefix = QStringLiteral("intent-");
const QString kSuffix = QStringLiteral(".json");

QByteArray Bytes(const CParamDravo& image)
{
    return QByteArray(reinterpret_cast<const char*>(image.data()), CParamDravo::Size);
}

QString Sha256(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QJsonValue Time(const QDateTime& utc)
{
    return utc.isValid() ? QJsonValue(utc.toUTC().toString(Qt::ISODateWithMs))
                         : QJsonValue(QJsonValue::Null);
}

// An image under `key`, with its hash under `key` + "Sha256": exactly 512
// bytes of this unit, or none.
std::optional<CParamDravo> ImageOf(const QJsonObject& o, const QString& key, const QString& unit)
{
    const auto decoded = QByteArray::fromBase64Encoding(o.value(key).toString().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != CParamDravo::Size ||
        Sha256(decoded.decoded) != o.value(key + QStringLiteral("Sha256")).toString())
        return std::nullopt;
    CParamDravo image;
    std::memcpy(image.data(), decoded.decoded.constData(), CParamDravo::Size);
    if (UnitFingerprint(image) != unit)
        return std::nullopt;
    return image;
}

} // namespace

QString FileName(const QString& id)
{
    return kPrefix + id + kSuffix;
}

QString IdOf(const QString& fileName)
{
    // An id as NewId makes it; the whole name ("$" would match before a line feed).
    static const QRegularExpression re(QRegularExpression::anchoredPattern(
        QStringLiteral("intent-([0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12})"
                       "\\.json")));
    const QRegularExpressionMatch m = re.match(fileName);
    return m.hasMatch() ? m.captured(1) : QString();
}

QByteArray Encode(const CWriteIntent& i)
{
    QJsonObject o{
        {QStringLiteral("id"), i.id},
        {QStringLiteral("unit"), i.unit},
        {QStringLiteral("station"), i.station},
        {QStringLiteral("user"), i.user},
        {QStringLiteral("time"), Time(i.time)},
        {QStringLiteral("state"), CWriteIntent::StateKey(i.state)},
        {QStringLiteral("blocksWritten"),
         i.blocksWritten >= 0 ? QJsonValue(i.blocksWritten) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("ended"), Time(i.ended)},
        {QStringLiteral("intended"), QString::fromLatin1(Bytes(i.intended).toBase64())},
        {QStringLiteral("intendedSha256"), Sha256(Bytes(i.intended))},
        {QStringLiteral("earlier"), QJsonValue(QJsonValue::Null)},
        {QStringLiteral("earlierSha256"), QJsonValue(QJsonValue::Null)},
    };
    if (i.earlier) {
        o.insert(QStringLiteral("earlier"), QString::fromLatin1(Bytes(*i.earlier).toBase64()));
        o.insert(QStringLiteral("earlierSha256"), Sha256(Bytes(*i.earlier)));
    }
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

std::optional<CWriteIntent> Decode(const QByteArray& bytes, const QString& unit, const QString& id)
{
    if (bytes.size() > kMaxBytes)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    CWriteIntent i;
    i.id = o.value(QStringLiteral("id")).toString();
    i.unit = o.value(QStringLiteral("unit")).toString();
    if (i.id != id || i.unit != unit)
        return std::nullopt;
    i.station = o.value(QStringLiteral("station")).toString();
    i.user = o.value(QStringLiteral("user")).toString();
    i.time = QDateTime::fromString(o.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs)
                 .toUTC();
    const auto state = CWriteIntent::ParseState(o.value(QStringLiteral("state")).toString());
    const std::optional<CParamDravo> intended = ImageOf(o, QStringLiteral("intended"), unit);
    if (!i.time.isValid() || !state || !intended)
        return std::nullopt;
    i.state = *state;
    i.intended = *intended;
    if (!o.value(QStringLiteral("earlier")).isNull()) {
        i.earlier = ImageOf(o, QStringLiteral("earlier"), unit);
        if (!i.earlier)
            return std::nullopt;
    }
    const QJsonValue blocks = o.value(QStringLiteral("blocksWritten"));
    if (blocks.isDouble()) {
        const double n = blocks.toDouble();
        if (n < 0 || n > CParamDravo::BlockCount || n != int(n))
            return std::nullopt;
        i.blocksWritten = int(n);
    } else if (!blocks.isNull()) {
        return std::nullopt;
    }
    const QJsonValue ended = o.value(QStringLiteral("ended"));
    if (!ended.isNull()) {
        i.ended = QDateTime::fromString(ended.toString(), Qt::ISODateWithMs).toUTC();
        if (!i.ended.isValid())
            return std::nullopt;
    }
    // An intent is open until it has an end, and ended once it has one.
    if ((i.state == CWriteIntent::State::Open) == i.ended.isValid())
        return std::nullopt;
    return i;
}

} // namespace IntentFile
