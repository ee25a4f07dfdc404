#include "TemplateImage.h"

#include "DataFiles.h"
#include "ImageFile.h"
#include "ParamDravo.h"
#include "ProgressSink.h"
#include "RegularFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

QString TemplatePath(const QString& dataDir, const tagSTSENSORS& rec)
{
    // Joins without checking, so LoadSensorTemplate calls TemplateNameIsSafe on the name first.
    return DataFiles::Find(dataDir, QStringLiteral("ImgEEPROM/") + rec.ImageFile);
}

bool TemplateNameIsSafe(const QString& imageFile)
{
    // The dots are compared with the whole name: "a..b" passes, ".." does not, and "../b" fails on
    // its slash.
    return !imageFile.isEmpty() && !imageFile.contains(QLatin1Char('/')) &&
           !imageFile.contains(QLatin1Char('\\')) && imageFile != QLatin1String(".") &&
           imageFile != QLatin1String("..");
}

QString TemplateNameRefusedText(int index, const QString& imageFile)
{
    // Both values go in with one arg() call, so a "%1" inside the file name stays as it is.
    return QCoreApplication::translate("TemplateImage",
                                       "Запись %1 каталога датчиков называет файл образа \"%2\" "
                                       "вне папки ImgEEPROM: такой файл не читается.")
        .arg(QString::number(index), imageFile);
}

QString TemplateOpenErrorText(const QString& imageFile)
{
    return QCoreApplication::translate(
               "TemplateImage", "Невозможно открыть файл образа EEPROM для данного датчика (%1)!")
        .arg(imageFile);
}

QString TemplateFailureAdvice(const CResult& failure, int index, const SensorCatalog& sensors,
                              const QString& dataDir)
{
    if (failure || index < 0 || index >= sensors.size() ||
        failure.Message() != TemplateOpenErrorText(sensors[index].ImageFile))
        return QString();
    const QString file = sensors[index].ImageFile;
    const QString folder =
        QDir::toNativeSeparators(QFileInfo(TemplatePath(dataDir, sensors[index])).absolutePath());
    return QCoreApplication::translate(
               "TemplateImage",
               "Файл шаблона %1 искали в папке %2. Шаблоны датчиков поставляет производитель "
               "прибора: положите его файлы в эту папку или укажите папку с ними (в ней "
               "ImgEEPROM/) параметром --data-dir ПАПКА. Попробовать смену датчика без них можно "
               "на демонстрационном приборе: запустите программу с параметром --demo.")
        .arg(file, folder);
}

CResult LoadSensorTemplate(int index, const SensorCatalog& sensors, const QString& dataDir,
                           TemplateTarget target, CProgressSink* progress)
{
    if (index < 0 || index >= sensors.size())
        return CResult::Failed();
    const tagSTSENSORS& rec = sensors[index];
    // The catalog names a file inside ImgEEPROM/, never a path elsewhere.
    if (!TemplateNameIsSafe(rec.ImageFile))
        return CResult::Failed(TemplateNameRefusedText(index, rec.ImageFile));

    bool opened = false;
    CResult read;
    {
        CProgressScope scope(
            progress,
            QCoreApplication::translate("TemplateImage", "Чтение образа EEPROM прибора..."), 0,
            100);
        QFile file;
        const QString path = TemplatePath(dataDir, rec);
        // A template that another program is rewriting counts as unreadable.
        opened = OpenRegularFile(file, path, RegularFile::Lock::Shared).Ok();
        if (!opened) {
            scope.SetPos(100);
        } else {
            scope.SetPos(20);
            CParamDravo image;
            // A short or unreadable template is refused as dravo-cli refuses
            // it: taking nothing while reporting success would leave the old
            // sensor in place unnoticed.
            read = ReadImageData(file, path, image);
            scope.SetPos(80);
            file.close();
            if (read) {
                CopyTemplateData(target.work, image);
                MergeDeviceData(target.work, target.device);
            }
            scope.SetPos(100);
        }
    }
    if (!opened)
        return CResult::Failed(TemplateOpenErrorText(rec.ImageFile));
    return read;
}
