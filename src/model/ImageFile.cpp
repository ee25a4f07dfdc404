#include "ImageFile.h"

#include "ParamDravo.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

namespace {

bool OpenImageFile(QFile& file, QString& error)
{
    if (file.open(QIODevice::ReadOnly))
        return true;
    error = QCoreApplication::translate("ImageFile", "Невозможно открыть файл образа %1: %2")
                .arg(file.fileName(), file.errorString());
    return false;
}

} // namespace

bool ReadImageFile(const QString& path, CParamDravo& image, QString& error)
{
    QFile file(path);
    return OpenImageFile(file, error) && ReadImageData(file, path, image, error);
}

bool ReadWholeImageFile(const QString& path, CParamDravo& image, QString& error)
{
    QFile file(path);
    if (!OpenImageFile(file, error))
        return false;
    // A pipe has no size to look at: its first 512 bytes count, as elsewhere.
    if (!file.isSequential() && file.size() != CParamDravo::Size) {
        error = QCoreApplication::translate(
                    "ImageFile", "Файл %1 не является образом параметров: %2 байт вместо %3")
                    .arg(path)
                    .arg(file.size())
                    .arg(CParamDravo::Size);
        return false;
    }
    return ReadImageData(file, path, image, error);
}

bool ReadImageData(QIODevice& file, const QString& path, CParamDravo& image, QString& error)
{
    CParamDravo read;
    const qint64 got = file.read(reinterpret_cast<char*>(read.data()), CParamDravo::Size);
    if (got < 0) {
        error = QCoreApplication::translate("ImageFile", "Ошибка чтения файла образа %1: %2")
                    .arg(path, file.errorString());
        return false;
    }
    if (got < CParamDravo::Size) {
        error = QCoreApplication::translate("ImageFile",
                                            "Файл образа %1 слишком короткий: %2 байт вместо %3")
                    .arg(path)
                    .arg(got)
                    .arg(CParamDravo::Size);
        return false;
    }
    image = read;
    return true;
}

bool WriteImageFile(const QString& path, const CParamDravo& image, QString& error)
{
    // Written whole or not at all: a half-written configuration is worse than none.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(image.data()), CParamDravo::Size) !=
            CParamDravo::Size ||
        !file.commit()) {
        error = QCoreApplication::translate("ImageFile", "Невозможно записать файл образа %1: %2")
                    .arg(path, file.errorString());
        return false;
    }
    return true;
}
