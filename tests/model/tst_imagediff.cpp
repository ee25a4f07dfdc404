// What a write of the page's image would change in the converter, value by
// value: the converter's own bytes are its own, a band too small goes to 0,
// and the bytes that nobody owns are an entry of their own.

#include "model/ImageDiff.h"
#include "model/ParamDravo.h"

#include <QtTest>

using ImageDiff::PageValue;

// Lets QTest carry the type, and QList of it, in data columns. It has to stand outside any
// namespace and before the first addColumn that uses it.
Q_DECLARE_METATYPE(PageValue)

namespace {

// A converter image with a varied pattern, so that bytes differ from their neighbours: byte 85 is
// 598 mod 256 = 86. The setters come after the fill, as they write over parts of it.
CParamDravo Device()
{
    CParamDravo d;
    for (int i = 0; i < CParamDravo::Size; ++i)
        d.m_Data[i] = quint8(i * 7 + 3);
    d.SetRangeLow(0);
    d.SetRangeHigh(600);
    d.SetPeakFilterBand(2);
    d.SetDacAlarm(22);
    return d;
}

} // namespace

class TestImageDiff : public QObject
{
    Q_OBJECT

private slots:
    void changedPageValues_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<QList<PageValue>>("changed");
        QTest::newRow("nothing") << 0 << QList<PageValue>{};
        QTest::newRow("byte 85, nobody's") << 1 << QList<PageValue>{PageValue::OtherBytes};
        QTest::newRow("byte 100, the sensor's") << 2 << QList<PageValue>{PageValue::Sensor};
        QTest::newRow("the converter's own byte 10") << 3 << QList<PageValue>{};
        QTest::newRow("alarm") << 4
                               << QList<PageValue>{ImageDiff::FieldValue(CParamDravo::OffDacAlarm)};
        QTest::newRow("converter holds a band the write switches off")
            << 5 << QList<PageValue>{ImageDiff::FieldValue(CParamDravo::OffPeakFilterBand)};
        QTest::newRow("page's band too small, converter's 0") << 6 << QList<PageValue>{};
        QTest::newRow("the sensor first, then the page's order, bytes 80..91 last")
            << 7
            << QList<PageValue>{PageValue::Sensor, ImageDiff::FieldValue(CParamDravo::OffRangeHigh),
                                ImageDiff::FieldValue(CParamDravo::OffDacAlarm),
                                ImageDiff::FieldValue(CParamDravo::OffDacCalLow),
                                PageValue::OtherBytes};
    }
    void changedPageValues()
    {
        QFETCH(int, change);
        QFETCH(QList<PageValue>, changed);
        CParamDravo device = Device();
        CParamDravo page = device;
        switch (change) {
        case 1:
            page.m_Data[85] ^= 0xFF;
            break;
        case 2:
            page.m_Data[100] ^= 0xFF;
            break;
        case 3:
            page.m_Data[10] ^= 0xFF;
            break;
        case 4:
            page.SetDacAlarm(3.5f);
            break;
        case 5:
            device.SetPeakFilterBand(0.0001f);
            page.SetPeakFilterBand(0.0001f);
            break;
        case 6:
            device.SetPeakFilterBand(0.0f);
            page.SetPeakFilterBand(0.0001f);
            break;
        case 7:
            page.SetDacCalLow(4.5f);
            page.m_Data[85] ^= 0xFF;
            page.SetDacAlarm(3.5f);
            page.SetRangeHigh(500);
            page.SetSensorType(quint8(page.SensorType() + 1));
            break;
        }
        QCOMPARE(ImageDiff::ChangedPageValues(page, device), changed);
    }
};

QTEST_GUILESS_MAIN(TestImageDiff)
#include "tst_imagediff.moc"
