#pragma once

#include <QString>
#include <QStringView>

// Numbers are shown with a point as the decimal separator whatever the user's
// locale, the way the C runtime does it in its "C" numeric locale. What a user
// gives may have a comma instead: the Russian layout types one.
namespace NumberText {

// "%.*g": at most `precision` significant digits, shortest form.
QString FormatG(double value, int precision = 6);
// A value for a report: FormatG, or "не число" for a value that is not a
// number (an erased or damaged cell reads NaN), never "nan" or "-nan".
QString FormatValue(double value);
// The shortest text that reads back to the same single-precision value.
QString FormatShortest(float value);
// "%.2f", as in the range messages.
QString FormatFixed(double value, int decimals = 2);

// Like "%lf": leading white space skipped, the longest decimal number at the
// start taken, the rest ignored. False when no number starts the text or the
// value is not finite (overflow included).
bool ParseLeadingDouble(QStringView text, double& value);

// Like the C runtime's prefix parse of an integer: leading white space, an
// optional sign, the decimal digits up to the first other character; 0 when
// there are none; saturates at the 32-bit range.
qint32 ParseLeadingInt(QStringView text);

// The whole text must be one finite number (surrounding blanks allowed), its
// decimal separator a point or a comma: what an edit field, a command line or
// a script must give.
bool ParseStrictDouble(QStringView text, double& value);

} // namespace NumberText
