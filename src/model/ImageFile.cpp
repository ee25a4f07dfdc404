#include "ImageFile.h"

#include "OutputFile.h"
#include "ParamDravo.h"
#include "RegularFile.h"

#include <QCoreApplication>
#include <QFile>

namespace {

CResult OpenImageFile(QFile& file, const QString& path)
{
    const CResult opened = OpenRegularFile(file, path);
    if (opened)
        return opened;
    return CResult::Failed(
        QCoreApplication::translate("ImageFile", "Невозможно открыть файл образа %1: %2")
            .arg(path, opened.Message()));
}

} // namespace

CResult ReadImageFile(const QString& path, CParamDravo& image)
{
    QFile file;
    if (CResult opened = OpenImageFile(file, path); !opened)
        return opened;
    // Bytes after the first CParamDravo::Size are ignored here; ReadWholeImageFile refuses such a
    // longer file.
    return ReadImageData(file, path, image);
}

CResult CheckFileWritable(const QString& path)
{
    if (const CResult writable = OutputFile::CheckWritable(path); !writable)
        return CResult::Failed(
            QCoreApplication::translate("ImageFile", "Невозможно записать файл %1: %2")
                .arg(path, writable.Message()));
    return CResult();
}

CResult ReadWholeImageFile(const QString& path, CParamDravo& image)
{
    QFile file;
    if (CResult opened = OpenImageFile(file, path); !opened)
        return opened;
    if (file.size() != CParamDravo::Size)
        return CResult::Failed(
            QCoreApplication::translate("ImageFile",
                                        "Файл %1 не является образом параметров: %2 байт вместо %3")
                .arg(path, QString::number(file.size()), QString::number(CParamDravo::Size)));
    return ReadImageData(file, path, image);
}

CResult ReadImageData(QIODevice& file, const QString& path, CParamDravo& image)
{
    // Reads into a local image, so the caller's one stays unchanged when the read fails or falls
    // short.
    CParamDravo read;
    const qint64 got = file.read(reinterpret_cast<char*>(read.data()), CParamDravo::Size);
    if (got < 0)
        return CResult::Failed(
            QCoreApplication::translate("ImageFile", "Ошибка чтения файла образа %1: %2")
                .arg(path, file.errorString()));
    // An empty file ends up here too, with 0 bytes read.
    if (got < CParamDravo::Size)
        return CResult::Failed(
            QCoreApplication::translate("ImageFile",
                                        "Файл образа %1 слишком короткий: %2 байт вместо %3")
                .arg(path, QString::number(got), QString::number(CParamDravo::Size)));
    image = read;
    return CResult();
}

CResult WriteImageFile(const QString& path, const CParamDravo& image)
{
    // Written whole or not at all: a half-written configuration is worse than none.
    const QByteArray bytes(reinterpret_cast<const char*>(image.data()), CParamDravo::Size);
    if (const CResult written = OutputFile::WriteWhole(path, bytes); !written)
        return CResult::Failed(
            QCoreApplication::translate("ImageFile", "Невозможно записать файл образа %1: %2")
                .arg(path, written.Message()));
    return CResult();
}
