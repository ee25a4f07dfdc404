#pragma once

#include <QString>

class CReporter;
class QLineEdit;
class QWidget;

// What the pages and dialogs share when they move numbers between their
// fields and the application state, and when they size themselves.
namespace DataExchange {

// Dialog units of the widget's font, as the templates give their places.
int DluX(const QWidget* widget, int dlu);
int DluY(const QWidget* widget, int dlu);

// A float as a field shows it: at most 6 significant digits; empty for a
// value that is not finite.
QString FloatText(float value);

// Reads a field's text, which must be one number as a whole (a point or a
// comma as the separator), and narrows it to a float. False when it is not
// or the value is not finite as a float.
bool ParseFloatText(const QString& text, float& value);

// Reads a float field; on failure reports "Введите число." ("Please enter a
// number."), puts the focus into the field with its whole text selected and
// returns false.
bool ReadFloatField(QLineEdit* field, float& value, CReporter& reporter);

// Reads a number field whose load exchange showed `shown`. A text left as it
// was shown is not read: `value` becomes `shown` and `edited` false, since its
// six digits could not bring back the exact value. Otherwise as ReadFloatField,
// with `edited` true.
bool ReadEditedFloatField(QLineEdit* field, float shown, float& value, bool& edited,
                          CReporter& reporter);

// The message of an unreadable number field.
QString NotANumberText();

// Focus to a field with its whole text selected, as after a refused value.
void FocusAndSelect(QLineEdit* field);

} // namespace DataExchange
