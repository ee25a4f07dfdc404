/*
 * Checks the byte image of a converter's settings: which bytes come from the device, which from a
 * template, and how fields are stored. The two copying tests fill source and target with different
 * patterns and walk the whole image, so one byte too many or too few shows. The other tests set
 * fields or raw bytes and read them back through the accessors.
 */
#include "model/ParamDravo.h"

#include <QTest>

class TestParamDravo : public QObject
{
    Q_OBJECT
private slots:
    void newImageHoldsOnlyTheDefaultMode()
    {
        CParamDravo p;
        // Every byte starts at 0 but byte 142, which starts at 5.
        for (int i = 0; i < CParamDravo::Size; ++i)
            QCOMPARE(p.m_Data[i], quint8(i == 142 ? 5 : 0));
    }

    void mergeTakesExactlyTheDeviceBytes()
    {
        CParamDravo work, device;
        work.m_Data.fill(0x55);
        device.m_Data.fill(0xAA);
        MergeDeviceData(work, device);
        for (int i = 0; i < CParamDravo::Size; ++i) {
            // The bytes a merge takes from the device; the rest stay as they were in `work`. The
            // calibration at 128 is outside these stretches, so a merge keeps the one in `work`.
            const bool dev = i <= 79 || (i >= 120 && i <= 127) || i == 140 || i == 141;
            QCOMPARE(work.m_Data[i], quint8(dev ? 0xAA : 0x55));
            // The predicate and the merge must name the same bytes, so a change to one needs the
            // same change in the other.
            QCOMPARE(IsDeviceOwned(i), dev);
        }
    }

    void templateStretches()
    {
        CParamDravo work, tmpl;
        work.m_Data.fill(0x11);
        tmpl.m_Data.fill(0x22);
        CopyTemplateData(work, tmpl);
        for (int i = 0; i < CParamDravo::Size; ++i) {
            // None of these bytes is among the device's own: the first stretch ends at 119, just
            // before the device's 120. Byte 142 belongs to neither set, so both copies leave it
            // alone.
            const bool t = (i >= 92 && i <= 119) || (i >= 143 && i <= 147) || i >= 152;
            QCOMPARE(work.m_Data[i], quint8(t ? 0x22 : 0x11));
        }
    }

    void fieldsSitAtTheirOffsetsLittleEndian()
    {
        CParamDravo p;
        p.m_Data.fill(0);
        p.SetRangeLow(-200.0f);
        p.SetRangeHigh(1360.0f);
        p.SetDacCalLow(4.0f);
        p.SetLpfTimeConst(1.5f);
        p.SetPeakFilterBand(0.25f);
        p.SetDacAlarm(22.0f);
        // Read back only after all six setters have run, so a field that overlapped another would
        // show as a damaged value.
        QCOMPARE(p.RangeLow(), -200.0f);
        QCOMPARE(p.RangeHigh(), 1360.0f);
        // 4.0f is 00 00 80 40, least significant byte first.
        QCOMPARE(p.m_Data[128], quint8(0x00));
        QCOMPARE(p.m_Data[130], quint8(0x80));
        QCOMPARE(p.m_Data[131], quint8(0x40));
        QCOMPARE(p.LpfTimeConst(), 1.5f);
        QCOMPARE(p.PeakFilterBand(), 0.25f);
        QCOMPARE(p.DacAlarm(), 22.0f);
        QCOMPARE(p.Float(CParamDravo::OffLpfTimeConst), 1.5f);
    }

    void floatsAtOddOffsets()
    {
        CParamDravo p;
        // 1.0f = 3F800000, stored 00 00 80 3F at 97 and 106.
        const quint8 one[4] = {0x00, 0x00, 0x80, 0x3F};
        // Neither 97 nor 106 is a multiple of 4, so the image must be read by copying bytes, not
        // through a float pointer. The two values take 97 to 100 and 106 to 109 and do not touch.
        memcpy(p.data() + 97, one, 4);
        memcpy(p.data() + 106, one, 4);
        QCOMPARE(p.SensorFloat97(), 1.0f);
        QCOMPARE(p.SensorFloat106(), 1.0f);
    }

    void unsetCalibration_data()
    {
        QTest::addColumn<quint32>("low");
        QTest::addColumn<quint32>("high");
        QTest::addColumn<bool>("calibrated");
        // One absent end is enough to make the whole calibration absent, even with a good 4.0 at
        // the other.
        QTest::newRow("4 and erased") << 0x40800000u << 0xFFFFFFFFu << false;
        QTest::newRow("4 and 20") << 0x40800000u << 0x41A00000u << true;
        // The top byte decides: from F0 up the value counts as absent, and EF in the next row is
        // still a number.
        QTest::newRow("F0 top byte") << 0xF0000000u << 0x41A00000u << false;
        QTest::newRow("EF top byte is a number") << 0xEF000000u << 0x41A00000u << true;
    }
    void unsetCalibration()
    {
        QFETCH(quint32, low);
        QFETCH(quint32, high);
        QFETCH(bool, calibrated);
        CParamDravo p;
        // Written as raw bits because absence is a bit pattern; as a float, 0xFFFFFFFF is a NaN.
        p.SetRaw32(CParamDravo::OffDacCalLow, low);
        p.SetRaw32(CParamDravo::OffDacCalHigh, high);
        QCOMPARE(p.HasDacCalibration(), calibrated);
    }

    void modeAboveSixReadsAsSix()
    {
        CParamDravo p;
        p.SetDacMode(9);
        QCOMPARE(p.EffectiveDacMode(), 6);
        // 4 is kept as it is: only modes above 6 are changed on reading.
        p.SetDacMode(4);
        QCOMPARE(p.EffectiveDacMode(), 4);
    }
};

QTEST_APPLESS_MAIN(TestParamDravo)
#include "tst_paramdravo.moc"
