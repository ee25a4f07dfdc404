// The write road's logic: identity, write and proof against the simulator's
// protocol core in memory, so that a converter can be swapped or made to
// forget a block between two exchanges.

#include "LinkFixtures.h"
#include "MemoryLine.h"

#include "link/DeviceMessages.h"
#include "link/DeviceOps.h"
#include "link/ReplyEcho.h"
#include "link/SafeWrite.h"
#include "link/StopSignals.h"
#include "support/Recorders.h"

#include <QtTest>

#include <csignal>

namespace {

// Images with different salts stand for different contents:
// rejectedWriteIsNotWrittenAndNotReadBack sends UnitImage(5) to a simulator that holds
// UnitImage(0).
CParamDravo UnitImage(quint8 salt)
{
    SensorCatalog sensors;
    FillDefaultSensors(sensors);
    return PatternImage(sensors, 3, salt);
}

// What a program would remember of a converter it read earlier. The braces fill the members by
// position, so their order in CReadConverter matters.
CReadConverter ReadFrom(const CSimConfig& config, const CParamDravo& image)
{
    return {QStringLiteral("/dev/memory"), config.DeviceVersion, config.LoaderVersion, image};
}

// Stands in for a search that has already recognised the unit, so WriteTo can be tried by itself.
// The versions are the simulator's defaults, so a test using this must leave those of its own
// CSimConfig alone.
SafeWrite::Found FoundSame(const CParamDravo& unit)
{
    SafeWrite::Found found;
    found.identity = SafeWrite::Identity::Same;
    found.port = QStringLiteral("/dev/memory");
    found.deviceVersion = CSimConfig{}.DeviceVersion;
    found.loaderVersion = CSimConfig{}.LoaderVersion;
    found.device = unit;
    return found;
}

} // namespace

class TestSafeWrite : public QObject
{
    Q_OBJECT

private slots:
    void identityBlocksHoldEveryDeviceOwnedByte()
    {
        // The literal list pins the blocks, and the loop proves the list is sufficient: a byte's
        // block is its offset divided by the block size, so byte 127 falls in block 127 / 8 = 15.
        // If another byte becomes device-owned, the loop names its offset when no listed block
        // covers it.
        const QList<int> blocks = SafeWrite::IdentityBlocks();
        QCOMPARE(blocks, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 17}));
        for (int i = 0; i < CParamDravo::Size; ++i)
            if (IsDeviceOwned(i))
                QVERIFY2(blocks.contains(i / CParamDravo::BlockSize),
                         qPrintable(QString::number(i)));
    }

    void identity_data()
    {
        QTest::addColumn<int>("deviceVersion");
        QTest::addColumn<int>("ownedOffset"); // -1: none changed
        QTest::addColumn<int>("otherOffset");
        QTest::addColumn<bool>("same");
        QTest::newRow("the same unit") << 258 << -1 << -1 << true;
        // Byte 150 lies in block 18, which is not an identity block, so a setting changed since
        // the read does not make it another unit.
        QTest::newRow("the same unit, settings changed since") << 258 << -1 << 150 << true;
        QTest::newRow("other firmware") << 259 << -1 << -1 << false;
        QTest::newRow("other factory byte 0") << 258 << 0 << -1 << false;
        QTest::newRow("other factory byte 127") << 258 << 127 << -1 << false;
        // The permitted modes belong to the device and not to its user, so a difference there
        // means another unit.
        QTest::newRow("other permitted DAC modes")
            << 258 << int(CParamDravo::OffDacModeMax) << -1 << false;
    }

    void identity()
    {
        QFETCH(int, deviceVersion);
        QFETCH(int, ownedOffset);
        QFETCH(int, otherOffset);
        QFETCH(bool, same);
        const CSimConfig readConfig;
        const CParamDravo readImage = UnitImage(0);
        CSimConfig config;
        config.DeviceVersion = quint16(deviceVersion);
        CParamDravo now = readImage;
        if (ownedOffset >= 0)
            now.m_Data[ownedOffset] ^= 0x01;
        if (otherOffset >= 0)
            now.m_Data[otherOffset] ^= 0x01;
        CSimDevice sim(config, now);
        CMemoryLine line(&sim);

        CRecordingProgress progress;
        quint16 dv = 0, lv = 0;
        CParamDravo found = readImage;
        CReplyEcho echo;
        QVERIFY(SafeWrite::ReadIdentity(line, dv, lv, found, echo, &progress));
        QCOMPARE(dv, quint16(deviceVersion));
        QCOMPARE(SameConverter(ReadFrom(readConfig, readImage), dv, lv, found), same);
        QCOMPARE(progress.calls.first(),
                 QStringLiteral("begin:%1:0:13").arg(SafeWrite::IdentifyingText()));
        QCOMPARE(progress.calls.at(progress.calls.size() - 2), QStringLiteral("13"));
    }

    void silentConverterIsNotIdentified()
    {
        CSimConfig config;
        config.Silent = true;
        CSimDevice sim(config, UnitImage(0));
        CMemoryLine line(&sim);
        quint16 dv = 7, lv = 8;
        CParamDravo found = FilledImage(0x33);
        CReplyEcho echo;
        QVERIFY(!SafeWrite::ReadIdentity(line, dv, lv, found, echo));
        QCOMPARE(dv, quint16(7));
        QVERIFY(found == FilledImage(0x33));
    }

    // The road's own decision, on a unit that offers 5..6 and holds `held`:
    // whatever a writer sends, the converter's rules decide, and a refusal
    // sends nothing at all.
    void policyInTheRoad_data()
    {
        QTest::addColumn<int>("held");       // the DAC mode the unit holds
        QTest::addColumn<int>("mode");       // the DAC mode of the image sent
        QTest::addColumn<float>("calLow");   // NaN: calibration unset
        QTest::addColumn<float>("band");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("check");
        // The enums pass through the table as int, so the columns need no type registration;
        // policyInTheRoad casts the results the same way.
        const auto refused = int(SafeWrite::Outcome::Refused);
        const auto proved = int(SafeWrite::Outcome::Proved);
        const float unset = qQNaN();
        QTest::newRow("offered mode") << 5 << 6 << unset << 0.f << proved
                                      << int(ParamRules::ParamCheck::Ok);
        QTest::newRow("0-5 V on a current-only unit")
            << 5 << 0 << unset << 0.f << refused << int(ParamRules::ParamCheck::DacMode);
        // Mode 4 is outside the offered 5..6 but passes because the unit already holds it. The
        // next row sends the same mode to a unit holding 5 and is refused, so it is the held mode
        // that makes the difference.
        QTest::newRow("mode 4, never offered, held by the unit")
            << 4 << 4 << unset << 0.f << proved << int(ParamRules::ParamCheck::Ok);
        QTest::newRow("mode 4 on a unit that holds 5")
            << 5 << 4 << unset << 0.f << refused << int(ParamRules::ParamCheck::DacMode);
        // With the upper point fixed at 20, a lower point of 0 describes a 0-20 mA output, which
        // contradicts mode 5. The row after it uses 4, which fits.
        QTest::newRow("calibration of 0-20 mA in 4-20 mA")
            << 5 << 5 << 0.f << 0.f << refused << int(ParamRules::ParamCheck::DacCalibration);
        QTest::newRow("calibration that fits") << 5 << 5 << 4.f << 0.f << proved
                                               << int(ParamRules::ParamCheck::Ok);
        // This check corrects instead of refusing: the result still carries BandTooSmall, yet the
        // image goes out with the band set to 0 and is proved.
        QTest::newRow("band too small: cleared, written")
            << 5 << 5 << unset << 0.0001f << proved << int(ParamRules::ParamCheck::BandTooSmall);
    }

    void policyInTheRoad()
    {
        QFETCH(int, held);
        QFETCH(int, mode);
        QFETCH(float, calLow);
        QFETCH(float, band);
        QFETCH(int, outcome);
        QFETCH(int, check);
        SensorCatalog sensors;
        FillDefaultSensors(sensors);
        const CParamDravo unit = CheckedUnit(sensors, 0, quint8(held));
        const CSimConfig config;
        CSimDevice sim(config, unit);
        CMemoryLine memory(&sim);
        CCountingChannel line(memory);

        // The writer's image comes from another unit: its own bytes differ.
        CParamDravo work = CheckedUnit(sensors, 77);
        work.SetRangeLow(10);
        work.SetRangeHigh(500);
        work.SetDacAlarm(3.5f);
        work.SetLpfTimeConst(2);
        work.SetDacMode(quint8(mode));
        work.SetPeakFilterBand(band);
        if (qIsNaN(calLow)) {
            work.SetRaw32(CParamDravo::OffDacCalLow, 0xFFFFFFFFu);
            work.SetRaw32(CParamDravo::OffDacCalHigh, 0xFFFFFFFFu);
        } else {
            work.SetDacCalLow(calLow);
            work.SetDacCalHigh(20);
        }

        SafeWrite::Request request;
        request.read = ReadFrom(config, unit);
        request.work = work;
        request.sensors = sensors;
        const SafeWrite::Result r = SafeWrite::WriteTo(line, FoundSame(unit), request, nullptr);

        QCOMPARE(int(r.outcome), outcome);
        QCOMPARE(int(r.check.check), check);
        if (r.outcome == SafeWrite::Outcome::Refused) {
            QCOMPARE(line.writes, 0);
            QVERIFY(sim.Image() == unit);
            QCOMPARE(SafeWrite::Describe(r).message, r.check.text);
            return;
        }
        CParamDravo expected = work;
        MergeDeviceData(expected, unit);
        if (r.check.ClearBand())
            expected.SetPeakFilterBand(0.0f);
        QVERIFY(r.written == expected);
        QVERIFY(sim.Image() == expected);
        QVERIFY(r.back == expected);
    }

    // Nothing is sent once a stop was asked for; a stop that comes during
    // the write waits until the image is whole and proved.
    void stopSignals()
    {
        SensorCatalog sensors;
        FillDefaultSensors(sensors);
        const CParamDravo unit = CheckedUnit(sensors, 0);
        CParamDravo work = unit;
        // Makes the image differ from the one stored, so the later comparison with held.written
        // shows that a write really took place.
        work.SetLpfTimeConst(9.0f);
        const auto request = [&] {
            SafeWrite::Request r;
            r.read = ReadFrom(CSimConfig{}, unit);
            r.work = work;
            r.sensors = sensors;
            return r;
        };
        const SafeWrite::Found found = FoundSame(unit);

        // A signal raised while block 20 is being sent, the handlers in
        // their default mode: outside a write it would end this process.
        class CSignalAtBlock final : public IDeviceChannel
        {
        public:
            // Keeps only a reference, so the wrapped line must outlive this object. Apart from the
            // signal, traffic passes through unchanged.
            explicit CSignalAtBlock(IDeviceChannel& line) : m_Line(line) {}
            bool IsOpen() const override { return true; }
            bool Write(const QByteArray& bytes) override
            {
                // The signal comes before the 20th message is passed on, so the image is only
                // partly written at that moment. The counter keeps growing, so it is raised just
                // once.
                if (++writes == 20)
                    ::raise(SIGTERM);
                return m_Line.Write(bytes);
            }
            bool ReadExact(int count, QByteArray& out) override
            {
                return m_Line.ReadExact(count, out);
            }
            int writes = 0;

        private:
            IDeviceChannel& m_Line;
        };
        // Has to come before the write: without a handler SIGTERM would end the test process by
        // default.
        StopSignals::Install();
        CSimDevice sim(CSimConfig{}, unit);
        CMemoryLine memory(&sim);
        CSignalAtBlock line(memory);
        const auto held = SafeWrite::WriteTo(line, found, request(), nullptr);
        // Checked ahead of the exact outcome because a refusal brings its reason, which the plain
        // comparison below would not print.
        QVERIFY2(held.outcome != SafeWrite::Outcome::Refused, qPrintable(held.check.text));
        QCOMPARE(held.outcome, SafeWrite::Outcome::Proved);
        // The signal was held back, not lost: it is still on record after the write, and the
        // second half of this test depends on that.
        QCOMPARE(StopSignals::Received(), SIGTERM);
        QVERIFY(sim.Image() == held.written);

        // Asked before: nothing goes out.
        CSimDevice untouched(CSimConfig{}, unit);
        CMemoryLine quiet(&untouched);
        CCountingChannel counted(quiet);
        // No new signal is raised here. The one left from the first write still stands, so this
        // call must give up before its first message.
        const auto stopped = SafeWrite::WriteTo(counted, found, request(), nullptr);
        // Reset ahead of the checks, because a failed check leaves the slot at once and the
        // pending stop would then carry over into later tests.
        StopSignals::ResetForTest();
        QCOMPARE(stopped.outcome, SafeWrite::Outcome::Interrupted);
        QCOMPARE(counted.writes, 0);
        QVERIFY(untouched.Image() == unit);
    }

    void proof_data()
    {
        QTest::addColumn<QList<int>>("unstored");
        QTest::addColumn<bool>("muteReadsAfterWrite");
        QTest::addColumn<bool>("verify");
        QTest::addColumn<int>("proof");
        QTest::addColumn<QList<int>>("differ");
        QTest::newRow("stored and proved")
            << QList<int>{} << false << true << int(SafeWrite::Proof::Proved) << QList<int>{};
        // The simulator confirms the block without keeping it, so only the read-back can tell.
        // Block 18 covers bytes 18 * 8 = 144 to 151, and all eight are expected in the list.
        QTest::newRow("block 18 acknowledged, not stored")
            << QList<int>{18} << false << true << int(SafeWrite::Proof::Differs)
            << QList<int>{144, 145, 146, 147, 148, 149, 150, 151};
        QTest::newRow("no read-back answered")
            << QList<int>{} << true << true << int(SafeWrite::Proof::ReadBackFailed)
            << QList<int>{};
        // The same block is lost as above, but without a read-back nobody notices: the outcome is
        // Unchecked and the list stays empty.
        QTest::newRow("no read-back asked for")
            << QList<int>{18} << false << false << int(SafeWrite::Proof::Unchecked) << QList<int>{};
    }

    void proof()
    {
        QFETCH(QList<int>, unstored);
        QFETCH(bool, muteReadsAfterWrite);
        QFETCH(bool, verify);
        QFETCH(int, proof);
        QFETCH(QList<int>, differ);
        CSimConfig config;
        config.UnstoredBlocks = unstored;
        const CParamDravo before = UnitImage(0);
        CSimDevice storing(config, before);
        config.MuteReads = true;
        CSimDevice muted(config, before);
        CMemoryLine line(&storing);

        // Every byte of block 18 changed, nothing else.
        CParamDravo work = before;
        for (int i = 144; i < 152; ++i)
            work.m_Data[i] = quint8(~before.m_Data[i]);
        if (muteReadsAfterWrite) {
            // The unit stops answering reads once the 64 blocks are in.
            line.next = &muted;
            line.switchAfter = CParamDravo::BlockCount;
        }
        quint16 dv = config.DeviceVersion, lv = config.LoaderVersion;
        CParamDravo back = FilledImage(0x5A);
        CReplyEcho echo;
        QList<int> offsets{1, 2};
        CRecordingProgress progress;
        const CResultOf<SafeWrite::Proof> written =
            SafeWrite::WriteAndProve(line, dv, lv, work, verify, back, offsets, &progress, echo);
        const SafeWrite::Proof result = written.Value();
        QCOMPARE(int(result), proof);
        QCOMPARE(offsets, differ);
        QCOMPARE(written.Ok(),
                 result == SafeWrite::Proof::Proved || result == SafeWrite::Proof::Unchecked);
        // Only a converter's refusal has words of its own.
        QVERIFY(!written.HasMessage());
        if (result == SafeWrite::Proof::Proved)
            QVERIFY(back == work);
        if (result == SafeWrite::Proof::Proved || result == SafeWrite::Proof::Differs)
            QVERIFY(back == storing.Image());
        else
            QVERIFY(back == FilledImage(0x5A));
        if (verify) {
            QVERIFY(progress.calls.contains(
                QStringLiteral("begin:%1:0:64").arg(SafeWrite::ReadingBackText())));
        }
        if (result == SafeWrite::Proof::Differs)
            QVERIFY(SafeWrite::ProofMessage(result, offsets).contains(QStringLiteral("144, 145")));
    }

    void rejectedWriteIsNotWrittenAndNotReadBack()
    {
        CSimConfig config;
        config.RejectBlocks = {3};
        config.RejectDeviceVersion = 7;
        config.RejectLoaderVersion = 9;
        CSimDevice sim(config, UnitImage(0));
        CMemoryLine line(&sim);
        quint16 dv = config.DeviceVersion, lv = config.LoaderVersion;
        CParamDravo back;
        CReplyEcho echo;
        QList<int> differ;
        CRecordingProgress progress;
        const CResultOf<SafeWrite::Proof> written =
            SafeWrite::WriteAndProve(line, dv, lv, UnitImage(5), true, back, differ, &progress,
                                     echo);
        QCOMPARE(written.Value(), SafeWrite::Proof::NotWritten);
        QVERIFY(!written);
        QCOMPARE(dv, quint16(7));
        QCOMPARE(written.Message(), DeviceOpsText::WriteRejected(7, 9));
        QVERIFY(!progress.calls.join(' ').contains(SafeWrite::ReadingBackText()));
        QCOMPARE(SafeWrite::ProofMessage(SafeWrite::Proof::NotWritten, differ),
                 DeviceMessages::ImageWriteFailed());
    }
};

QTEST_GUILESS_MAIN(TestSafeWrite)
#include "tst_safewrite.moc"
