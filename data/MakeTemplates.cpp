// Writes one demo template image per built-in catalog record into
// <out>/ImgEEPROM/. The images are made up for the simulator and the tests:
// they are not a manufacturer's calibration data. The output is the same on
// every run.

#include "model/ParamDravo.h"
#include "model/SensorCatalog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <cmath>

namespace {

CParamDravo MakeTemplate(const tagSTSENSORS& rec, int index)
{
    CParamDravo img;
    img.m_Data.fill(0);

    // Sensor-dependent bytes that nobody interprets: a pattern of the record,
    // never zero, so that a test can tell which bytes a template load moved.
    const auto pattern = [index](int offset) {
        return quint8((offset * 7 + index * 13) % 251 + 1);
    };
    for (int off : {92, 93, 94, 101, 103, 104, 105, 110, 111, 143})
        img.SetByte(off, pattern(off));
    img.SetFloat(CParamDravo::OffSensorFloat97, 1.5f + float(index));
    img.SetFloat(CParamDravo::OffSensorFloat106, -0.25f * float(index + 1));
    for (int off = 152; off < 192; ++off)
        img.SetByte(off, pattern(off));
    for (int k = 0; k < 80; ++k)
        img.SetFloat(192 + 4 * k, float(index) + 0.5f * float(k) + 0.125f);

    img.SetSensorClass(rec.SensorClass);
    img.SetSensorType(rec.SensorType);
    img.SetColdJunction(rec.SensorClass == 0 ? 1 : 0);
    img.SetRangeLow(rec.LimitLow);
    img.SetRangeHigh(rec.LimitHigh);
    // One hundredth of the span: well inside what the parameter checks allow.
    const float span = std::fabs(rec.LimitHigh - rec.LimitLow);
    img.SetPeakFilterBand(span * 0.01f);

    // Bytes a template load never takes: a fresh converter's defaults.
    img.SetDacMode(5);
    return img;
}

} // namespace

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
        const CParamDravo img = MakeTemplate(sensors[i], i);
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
