#pragma once

#include <QString>

// Text from outside (a USB adapter's strings, a process name, a catalog name,
// a file name, a station's name from the register) as a terminal or a widget
// may show it: control characters (C0 but the line feed and tab, DEL, C1)
// escaped as \xHH, and the invisible format characters (bidirectional
// controls, zero-width characters, the byte-order mark) as \uHHHH, so that no
// string a device, a file or another station chose can move the cursor,
// rewrite the screen or turn a line around.
namespace VisibleText {

QString Escaped(const QString& text);
// JSON text with the invisible format characters in its strings written as
// JSON's own escapes (\u202e): the same values, read back, and nothing that
// turns a terminal's line around (control characters JSON escapes itself).
QString JsonEscaped(const QString& json);

} // namespace VisibleText
