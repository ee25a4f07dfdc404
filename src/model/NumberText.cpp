#include "NumberText.h"

#include "CDecimal.h"

#include <QCoreApplication>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace NumberText {
namespace {

bool IsSpace(QChar c)
{
    // The C runtime's white space: blank, tab, line feed, vertical tab, form
    // feed, carriage return.
    const char16_t u = c.unicode();
    return u == u' ' || (u >= u'\t' && u <= u'\r');
}

bool IsDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// Length of the longest prefix of `s` (from `pos`) that is a C decimal
// floating number: sign, digits, optional point and fraction, optional
// exponent. 0 when there is none. With `comma`, a comma may stand for the
// point.
qsizetype ScanDecimal(QStringView s, qsizetype pos, bool comma = false)
{
    qsizetype i = pos;
    const qsizetype n = s.size();
    if (i < n && (s[i] == u'+' || s[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    while (i < n && IsDigit(s[i])) {
        ++i;
        ++digits;
    }
    if (i < n && (s[i] == u'.' || (comma && s[i] == u','))) {
        qsizetype j = i + 1;
        qsizetype frac = 0;
        while (j < n && IsDigit(s[j])) {
            ++j;
            ++frac;
        }
        if (digits + frac > 0) {
            i = j;
            digits += frac;
        }
    }
    if (digits == 0)
        return 0;
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (s[j] == u'+' || s[j] == u'-'))
            ++j;
        if (j < n && IsDigit(s[j])) {
            while (j < n && IsDigit(s[j]))
                ++j;
            i = j;
        }
    }
    return i - pos;
}

// Converts what ScanDecimal accepted; false for nothing or a value that is
// not finite (overflow included).
bool Convert(QStringView number, double& value)
{
    if (number.isEmpty())
        return false;
    std::string ascii = number.toLatin1().toStdString();
    std::replace(ascii.begin(), ascii.end(), ',', '.');
    // The "C" locale's conversion, whatever locale the process runs in.
    const double v = CDecimalToDouble(ascii.c_str());
    if (!std::isfinite(v))
        return false;
    // "-0" is the number 0: a converter has no use for a negative zero, and
    // the user would see it again as "-0".
    value = v == 0.0 ? 0.0 : v;
    return true;
}

} // namespace

QString FormatG(double value, int precision)
{
    // A zero is shown without a sign, whatever bytes it came from.
    if (value == 0.0)
        value = 0.0;
    char buf[64];
    const auto r =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, precision);
    return QString::fromLatin1(buf, r.ptr - buf);
}

QString FormatValue(double value)
{
    if (std::isnan(value))
        return QCoreApplication::translate("NumberText", "не число");
    return FormatG(value);
}

QString FormatShortest(float value)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return QString::fromLatin1(buf, r.ptr - buf);
}

QString FormatFixed(double value, int decimals)
{
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (r.ec != std::errc())
        return FormatG(value);
    return QString::fromLatin1(buf, r.ptr - buf);
}

bool ParseLeadingDouble(QStringView text, double& value)
{
    qsizetype pos = 0;
    while (pos < text.size() && IsSpace(text[pos]))
        ++pos;
    return Convert(text.mid(pos, ScanDecimal(text, pos)), value);
}

qint32 ParseLeadingInt(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    qint64 v = 0;
    constexpr qint64 cap = qint64(std::numeric_limits<qint32>::max()) + 1;
    while (i < text.size() && IsDigit(text[i])) {
        v = qMin<qint64>(v * 10 + (text[i].unicode() - u'0'), cap);
        ++i;
    }
    if (negative)
        v = -v;
    constexpr qint64 lo = std::numeric_limits<qint32>::min();
    constexpr qint64 hi = std::numeric_limits<qint32>::max();
    return qint32(std::clamp(v, lo, hi));
}

bool ParseStrictDouble(QStringView text, double& value)
{
    // Only the C runtime's blanks around it: a Unicode space (U+2000, U+00A0)
    // is no more a blank here than in an edit field.
    qsizetype first = 0, last = text.size();
    while (first < last && IsSpace(text[first]))
        ++first;
    while (last > first && IsSpace(text[last - 1]))
        --last;
    const QStringView t = text.sliced(first, last - first);
    if (t.isEmpty() || ScanDecimal(t, 0, true) != t.size())
        return false;
    return Convert(t, value);
}

} // namespace NumberText
