#include "FuzzEntries.h"

#include "FuzzCheck.h"
#include "FuzzSupport.h"

#include "cli/ProvisionReport.h"

namespace FuzzEntries {
namespace {

// A number as a spreadsheet takes it: a sign, digits, a point and digits.
bool IsPlainNumber(QStringView t)
{
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        ++i;
    const qsizetype whole = i;
    while (i < t.size() && IsAsciiDigit(t[i]))
        ++i;
    if (i == whole)
        return false;
    if (i < t.size() && t[i] == u'.') {
        const qsizetype fraction = ++i;
        while (i < t.size() && IsAsciiDigit(t[i]))
            ++i;
        if (i == fraction)
            return false;
    }
    return i == t.size();
}

// One CSV field read back: a quoted one with its quotes doubled inside, or a
// bare one without a separator, a quote or a line break. False when `field`
// is no single field.
bool ReadCsvField(const QString& field, QString& text, bool& quoted)
{
    text.clear();
    quoted = field.startsWith(u'"');
    if (!quoted) {
        for (QChar c : field)
            if (c == u',' || c == u'"' || c == u'\n' || c == u'\r')
                return false;
        text = field;
        return true;
    }
    for (qsizetype i = 1; i < field.size(); ++i) {
        if (field[i] != u'"') {
            text += field[i];
        } else if (i + 1 < field.size() && field[i + 1] == u'"') {
            text += u'"';
            ++i;
        } else {
            return i == field.size() - 1;
        }
    }
    return false;
}

bool StartsAsFormula(QStringView t)
{
    return !t.isEmpty() && QStringView(u"=+-@\t\r").contains(t.front());
}

} // namespace

int CsvField(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QString text = TextOf(data[0], data + 1, size - 1);
    const QString field = ProvisionReport::CsvField(text);
    QString back;
    bool quoted = false;
    FUZZ_CHECK(ReadCsvField(field, back, quoted));
    // Read back, the text; behind an apostrophe when a spreadsheet would run
    // it as a formula, and a number is none.
    const bool formula = StartsAsFormula(text) && !IsPlainNumber(text);
    FUZZ_CHECK(back == (formula ? QLatin1Char('\'') + text : text));
    // Outside quotes only a number starts like a formula.
    FUZZ_CHECK(quoted || !StartsAsFormula(field) || IsPlainNumber(field));
    // Quoted only when it has to be.
    const bool needs = formula || text.contains(u',') || text.contains(u'"') ||
                       text.contains(u'\n') || text.contains(u'\r');
    FUZZ_CHECK(quoted == needs);
    if (IsPlainNumber(text))
        FUZZ_CHECK(field == text);
    return 0;
}

} // namespace FuzzEntries
