#pragma once

#include <QString>
#include <QTextDocument>

// Text from outside (a catalog name, an adapter's strings, a file name) in a
// tooltip: Qt takes a tooltip that looks like markup as rich text, so a name
// holding a tag would render as HTML. Such a text goes in as a paragraph of
// plain text, which shows it as it is; any other is plain already.
inline QString PlainToolTip(const QString& text)
{
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal)
                                     : text;
}
