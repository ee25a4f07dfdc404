// The write road's logic: identity, write and proof against the simulator's
// protocol core in memory, so that a converter can be swapped or made to
// forget a block between two exchanges.

#include "LinkFixtures.h"
#include "MemoryLine.h"

#include "link/DeviceMessages.h"
#include "link/DeviceOps.h"
#include "link/SafeWrite.h"
#include "support/Recorders.h"

#include <QtTest>

namespace {

CParamDravo UnitImage(quint8 salt)
{
    SensorCatalog sensors;
    FillDefaultSensors(sensors);
    return PatternImage(sensors, 3, salt);
}

CReadConverter ReadFrom(const CSimConfig& config, const CParamDravo& image)
{
    return {QStringLiteral("/dev/memory"), config.DeviceVersion, config.LoaderVersion, image};
}

} // namespace

class TestSafeWrite : public QObject
{
    Q_OBJECT

private slots:
    void identityBlocksHoldEveryDeviceOwnedByte()
    {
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
        QTest::newRow("the same unit, settings changed since") << 258 << -1 << 150 << true;
        QTest::newRow("other firmware") << 259 << -1 << -1 << false;
        QTest::newRow("other factory byte 0") << 258 << 0 << -1 << false;
        QTest::newRow("other factory byte 127") << 258 << 127 << -1 << false;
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
        QVERIFY(SafeWrite::ReadIdentity(line, dv, lv, found, &progress));
        QCOMPARE(dv, quint16(deviceVersion));
        QCOMPARE(SafeWrite::SameConverter(ReadFrom(readConfig, readImage), dv, lv, found), same);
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
        QVERIFY(!SafeWrite::ReadIdentity(line, dv, lv, found));
        QCOMPARE(dv, quint16(7));
        QVERIFY(found == FilledImage(0x33));
    }

    void adoptTakesOnlyTheOtherUnitsOwnBytes()
    {
        const CParamDravo a = UnitImage(0);
        const CParamDravo b = UnitImage(99);
        CReadConverter read = ReadFrom(CSimConfig{}, a);
        SafeWrite::Found found;
        found.identity = SafeWrite::Identity::Other;
        found.port = QStringLiteral("/dev/other");
        found.deviceVersion = 300;
        found.loaderVersion = 6;
        found.device = b;
        CParamDravo work = a;
        work.SetLpfTimeConst(3.0f);
        SafeWrite::Adopt(found, read, work);
        QCOMPARE(read.port, QStringLiteral("/dev/other"));
        QCOMPARE(read.deviceVersion, quint16(300));
        QCOMPARE(read.loaderVersion, quint16(6));
        for (int i = 0; i < CParamDravo::Size; ++i) {
            if (IsDeviceOwned(i)) {
                QCOMPARE(work.m_Data[i], b.m_Data[i]);
                QCOMPARE(read.device.m_Data[i], b.m_Data[i]);
            } else if (i < CParamDravo::OffLpfTimeConst || i >= CParamDravo::OffLpfTimeConst + 4) {
                QCOMPARE(work.m_Data[i], a.m_Data[i]);
            }
        }
        QCOMPARE(work.LpfTimeConst(), 3.0f);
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
        QTest::newRow("block 18 acknowledged, not stored")
            << QList<int>{18} << false << true << int(SafeWrite::Proof::Differs)
            << QList<int>{144, 145, 146, 147, 148, 149, 150, 151};
        QTest::newRow("no read-back answered")
            << QList<int>{} << true << true << int(SafeWrite::Proof::ReadBackFailed)
            << QList<int>{};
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
        QList<int> offsets{1, 2};
        CRecordingProgress progress;
        const CResultOf<SafeWrite::Proof> written =
            SafeWrite::WriteAndProve(line, dv, lv, work, verify, back, offsets, &progress);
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
        QList<int> differ;
        CRecordingProgress progress;
        const CResultOf<SafeWrite::Proof> written =
            SafeWrite::WriteAndProve(line, dv, lv, UnitImage(5), true, back, differ, &progress);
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
