#include "TemplateImage.h"

#include "DataFiles.h"
#include "ImageFile.h"
#include "ParamDravo.h"
#include "ProgressSink.h"
#include "Reporter.h"

#include <QCoreApplication>
#include <QFile>

#include <sys/file.h>

QString TemplatePath(const QString& dataDir, const tagSTSENSORS& rec)
{
    return DataFiles::Find(dataDir, QStringLiteral("ImgEEPROM/") + rec.ImageFile);
}

QString TemplateOpenErrorText(const QString& imageFile)
{
    return QCoreApplication::translate(
               "TemplateImage", "Невозможно открыть файл образа EEPROM для данного датчика (%1)!")
        .arg(imageFile);
}

bool LoadSensorTemplate(int index, const SensorCatalog& sensors, const QString& dataDir,
                        TemplateTarget target, CProgressSink* progress, CReporter& reporter)
{
    if (index < 0 || index >= sensors.size())
        return false;
    const tagSTSENSORS& rec = sensors[index];

    bool opened = false;
    QString error;
    {
        CProgressScope scope(
            progress,
            QCoreApplication::translate("TemplateImage", "Чтение образа EEPROM прибора..."), 0,
            100);
        QFile file(TemplatePath(dataDir, rec));
        // A template that another program is rewriting counts as unreadable.
        opened = file.open(QIODevice::ReadOnly) && ::flock(file.handle(), LOCK_SH | LOCK_NB) == 0;
        if (!opened) {
            scope.SetPos(100);
        } else {
            scope.SetPos(20);
            CParamDravo image;
            // A short or unreadable template is refused as dravo-cli refuses
            // it: taking nothing while reporting success would leave the old
            // sensor in place unnoticed.
            const bool read = ReadImageData(file, file.fileName(), image, error);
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
        error = TemplateOpenErrorText(rec.ImageFile);
    if (!error.isEmpty()) {
        reporter.Report(QString(), error, CReporter::Kind::Error);
        return false;
    }
    return true;
}
