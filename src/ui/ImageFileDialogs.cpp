/*
 * Asks the user for image files to open or save and remembers the folder between runs. AskOpenPath
 * and AskSavePath each prepare a dialog starting in LastFolder and leave the rest to Ask, which
 * runs it and stores the new folder through RememberFolder. A cancelled dialog changes nothing.
 */
#include "ImageFileDialogs.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

namespace ImageFileDialogs {
namespace {

const QString kFolderKey = QStringLiteral("ImageFiles/LastFolder");

// QSettings cannot be copied; returning it by value works because C++17 builds the temporary
// directly at the caller.
QSettings Settings()
{
    return QSettings(QStringLiteral("dravo-configurator"), QStringLiteral("dravo-configurator"));
}

QString Ask(QFileDialog& dialog)
{
    dialog.setNameFilter(QCoreApplication::translate("ImageFileDialogs",
                                                     "Образы параметров (*.img);;Все файлы (*)"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    const QString path = dialog.selectedFiles().constFirst();
    RememberFolder(path);
    return path;
}

} // namespace

QString LastFolder()
{
    const QString folder = Settings().value(kFolderKey).toString();
    // A remembered folder that has since been removed or unmounted is passed over in favour of the
    // home folder.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

void RememberFolder(const QString& filePath)
{
    // Keeps the folder part only: /a/b/x.img is stored as /a/b.
    Settings().setValue(kFolderKey, QFileInfo(filePath).absolutePath());
}

QString AskOpenPath(QWidget* parent)
{
    QFileDialog dialog(parent,
                       QCoreApplication::translate("ImageFileDialogs", "Открыть образ параметров"),
                       LastFolder());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return Ask(dialog);
}

QString AskSavePath(QWidget* parent, const QString& suggestedName)
{
    // A name that says what it holds and when, without characters a file
    // system may refuse.
    QString name = suggestedName.simplified();
    // A whole run of unwanted characters becomes one underscore: "Pt100 / -50" turns into
    // "Pt100_-50". The Unicode option makes \w cover Cyrillic letters, which would otherwise be
    // replaced as well.
    name.replace(QRegularExpression(QStringLiteral("[^\\w.()-]+"),
                                    QRegularExpression::UseUnicodePropertiesOption),
                 QStringLiteral("_"));
    // Applies to a name that was empty or only white space; one made of refused characters has
    // become "_" by now.
    if (name.isEmpty())
        name = QStringLiteral("Dravo");
    name += QDateTime::currentDateTime().toString(QStringLiteral("_yyyy-MM-dd")) +
            QStringLiteral(".img");
    QFileDialog dialog(
        parent, QCoreApplication::translate("ImageFileDialogs", "Сохранить образ параметров"),
        QDir(LastFolder()).filePath(name));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Added by the dialog when the user types a name without an extension.
    dialog.setDefaultSuffix(QStringLiteral("img"));
    return Ask(dialog);
}

} // namespace ImageFileDialogs
