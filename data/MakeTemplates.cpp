// Writes one demo template image per built-in catalog record into
// <out>/ImgEEPROM/. The images are made up for the simulator and the tests:
// they are not a manufacturer's calibration data. The output is the same on
// every run.

#include "model/DemoTemplate.h"
#include "model/SensorCatalog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: make-demo-templates OUTDIR\n";
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/ImgEEPROM");
    if (!QDir().mkpath(dir)) {
        QTextStream(stderr) << "cannot create " << dir << "\n";
        return 1;
    }
    SensorCatalog sensors;
    FillDefaultSensors(sensors);
    for (int i = 0; i < sensors.size(); ++i) {
        const CParamDravo img = DemoTemplate(sensors[i], i);
        QFile f(dir + QLatin1Char('/') + sensors[i].ImageFile);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(reinterpret_cast<const char*>(img.data()), CParamDravo::Size) !=
                CParamDravo::Size) {
            QTextStream(stderr) << "cannot write " << f.fileName() << "\n";
            return 1;
        }
    }
    return 0;
}
