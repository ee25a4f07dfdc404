/*
 * Resolves a slash-separated path below a data folder on a case-sensitive file system, trying the
 * exact spelling first and then walking down one directory at a time.
 */
#include "DataFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace DataFiles {

QString Find(const QString& dir, const QString& relative)
{
    const QString exact = dir + QLatin1Char('/') + relative;
    if (QFileInfo::exists(exact))
        return exact;
    QString at = dir;
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // With IMGEEPROM/TCPLB.DAT on disk, img/x aside, a request for ImgEEPROM/tcplb.dat moves `at`
    // to dir/IMGEEPROM, then to the file. The walk never backs up to try a sibling directory.
    for (const QString& part : parts) {
        QString next = at + QLatin1Char('/') + part;
        if (!QFileInfo::exists(next)) {
            QStringList names = QDir(at).entryList(
                QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
            bool found = false;
            for (const QString& name : names) {
                if (name.compare(part, Qt::CaseInsensitive) == 0) {
                    next = at + QLatin1Char('/') + name;
                    found = true;
                    break;
                }
            }
            if (!found)
                return exact;
        }
        at = next;
    }
    return at;
}

QString CatalogPath(const QString& dataDir)
{
    return Find(dataDir, QStringLiteral("Sensors.dat"));
}

} // namespace DataFiles
