/*
 * Converts between floats and field text, and sizes by font. FloatText and ParseFloatText are the
 * two directions; the field readers build on them and add the message and the focus. A failed read
 * leaves the caller's value unchanged.
 */
#include "DataExchange.h"

#include "model/NumberText.h"
#include "model/Reporter.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QWidget>

#include <cmath>
#include <limits>

namespace DataExchange {

namespace {
int AverageCharWidth(const QWidget* widget)
{
    const QFontMetrics fm(widget->font());
    const int width = fm.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The string has 52 letters, so a 26th of its width is two letters, halved with rounding: 320
    // pixels give 12, then 13 / 2 = 6.
    return (width / 26 + 1) / 2;
}
} // namespace

int DluX(const QWidget* widget, int dlu)
{
    // A horizontal unit is a quarter of the average character width, and adding 2 rounds to
    // nearest: 7 units at width 6 give 44 / 4 = 11.
    return (dlu * AverageCharWidth(widget) + 2) / 4;
}

int DluY(const QWidget* widget, int dlu)
{
    return (dlu * QFontMetrics(widget->font()).height() + 4) / 8;
}

QString FloatText(float value)
{
    // An erased cell or another value that is not a number has no text: "nan"
    // could not be read back.
    if (!std::isfinite(value))
        return QString();
    return NumberText::FormatG(value, 6);
}

bool ParseFloatText(const QString& text, float& value)
{
    double d = 0;
    if (!NumberText::ParseStrictDouble(text, d))
        return false;
    // Beyond the float range the value would become infinite.
    if (std::fabs(d) > double(std::numeric_limits<float>::max()))
        return false;
    value = float(d);
    return true;
}

QString NotANumberText()
{
    return QCoreApplication::translate("DataExchange", "Введите число.");
}

void FocusAndSelect(QLineEdit* field)
{
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
}

bool ReadFloatField(QLineEdit* field, float& value, CReporter& reporter)
{
    if (ParseFloatText(field->text(), value))
        return true;
    reporter.Report(QString(), NotANumberText(), CReporter::Kind::Plain);
    FocusAndSelect(field);
    return false;
}

bool ReadEditedFloatField(QLineEdit* field, float shown, float& value, bool& edited,
                          CReporter& reporter)
{
    // The comparison is by text, so 1.50 typed over 1.5 counts as edited. A value that is not
    // finite shows as empty, and a field left empty hands it back without an error.
    edited = field->text() != FloatText(shown);
    if (edited)
        return ReadFloatField(field, value, reporter);
    value = shown;
    return true;
}

} // namespace DataExchange
