#pragma once

#include <QString>
#include <QTextDocument>

// Text from outside (a catalog name, an adapter's strings, a file name) in a
// tooltip: Qt takes a tooltip that looks like markup as rich text, so a name
// holding a tag would render as HTML. As a paragraph of plain text it shows
// as it is.
inline QString PlainToolTip(const QString& text)
{
    return text.isEmpty() ? text : Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}
