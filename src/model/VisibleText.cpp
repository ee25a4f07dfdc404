#include "VisibleText.h"

#include <algorithm>

namespace {

// Characters that show nothing themselves but change how the rest shows:
// the bidirectional controls (a right-to-left override turns a station's
// name, and what follows it on the line, around), zero-width characters and
// the byte-order mark.
bool IsInvisibleFormat(char16_t u)
{
    return u == 0x061C || (u >= 0x200B && u <= 0x200F) || (u >= 0x202A && u <= 0x202E) ||
           (u >= 0x2060 && u <= 0x2064) || (u >= 0x2066 && u <= 0x2069) || u == 0xFEFF ||
           (u >= 0xFFF9 && u <= 0xFFFB);
}

bool NeedsEscape(char16_t u)
{
    return (u < 0x20 && u != u'\n' && u != u'\t') || (u >= 0x7F && u <= 0x9F) ||
           IsInvisibleFormat(u);
}

} // namespace

namespace VisibleText {

QString Escaped(const QString& text)
{
    // Most texts have nothing to escape: given back as they are, unallocated.
    qsizetype first = 0;
    while (first < text.size() && !NeedsEscape(text[first].unicode()))
        ++first;
    if (first == text.size())
        return text;
    QString out;
    out.reserve(text.size() + 8);
    out += QStringView(text).first(first);
    for (qsizetype i = first; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (!NeedsEscape(u))
            out += QChar(u);
        else if (IsInvisibleFormat(u))
            out += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
        else
            out += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
    }
    return out;
}

QString JsonEscaped(const QString& json)
{
    if (std::none_of(json.cbegin(), json.cend(),
                     [](QChar c) { return IsInvisibleFormat(c.unicode()); }))
        return json;
    QString out;
    out.reserve(json.size() + 8);
    for (const QChar c : json) {
        if (IsInvisibleFormat(c.unicode()))
            out += QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

} // namespace VisibleText
