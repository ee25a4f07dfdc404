#pragma once

#include <QString>

class QWidget;

// The file dialogs of image files: they start in the folder used last
// (remembered between runs) and remember the one chosen.
namespace ImageFileDialogs {

// An existing file to open; empty when the user cancelled.
QString AskOpenPath(QWidget* parent);
// A file to save into, proposed as "<suggestedName>.img"; empty when the user cancelled.
QString AskSavePath(QWidget* parent, const QString& suggestedName);

// The folder the dialogs start in: the last one used, or the home folder.
QString LastFolder();
void RememberFolder(const QString& filePath);

} // namespace ImageFileDialogs
