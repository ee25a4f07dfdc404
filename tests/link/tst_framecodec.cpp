#include "link/FrameCodec.h"

#include <QTest>

using namespace FrameCodec;

namespace {

QByteArray Hex(const char* hex)
{
    return QByteArray::fromHex(hex);
}

QByteArray Decode(const QByteArray& line, int count)
{
    QByteArray out((count + 1) / 2, '\0');
    const int n = DecodeFrame(line.constData(), count, reinterpret_cast<quint8*>(out.data()));
    out.truncate(n);
    return out;
}

const quint32 kSeed = Seed(258, 5);

} // namespace

class TestFrameCodec : public QObject
{
    Q_OBJECT
private slots:
    void readRequestWorkedExample()
    {
        const QByteArray line = BuildReadRequest(8, kSeed);
        QCOMPARE(line, QByteArray("GGKIGOGGGGGGGGGGGGGGGGGGGGGGPUUULLSV\n"));
        QCOMPARE(line.size(), 37);
        const QByteArray frame = Decode(line, 36);
        QCOMPARE(frame, Hex("00420800"
                            "00000000000000000000"
                            "9EEE55CF"));
        // The intermediate sums of the worked example.
        const auto* f = reinterpret_cast<const quint8*>(frame.constData());
        QCOMPARE(FrameSum(f, 7, kSeed), 0xCF55420Du);
        QCOMPARE(FrameSum(f, 8, kSeed), 0x000030ABu);
        QCOMPARE(FrameSum(f, 9, kSeed), 0u);
        QVERIFY(CheckFrame(f, 18, kSeed));
    }

    void writeRequestWorkedExample()
    {
        const quint8 data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        const QByteArray line = BuildWriteRequest(16, data, kSeed);
        QCOMPARE(line, QByteArray("GHGIHGGGGGGGGGGGGGGGGGGGGGGGGHGIGJGKGLGMGNGOTOQPGIKG\n"));
        QCOMPARE(line.size(), 53);
        QCOMPARE(Decode(line, 52), Hex("01021000"
                                       "00000000000000000000"
                                       "0102030405060708"
                                       "D8A90240"));
    }

    void versionsRequestIsNeverSealed()
    {
        const QByteArray line = BuildVersionsRequest();
        QCOMPARE(line, QByteArray("GGGI") + QByteArray(32, 'G') + '\n');
    }

    void sealedZeroFrameFromZeroSeed()
    {
        quint8 f[18] = {};
        SealFrame(f, 7, 0);
        for (int i = 14; i < 18; ++i)
            QCOMPARE(f[i], quint8(0));
        QVERIFY(CheckFrame(f, 18, 0));
    }

    void sealAndCheck_data()
    {
        QTest::addColumn<quint32>("sealSeed");
        QTest::addColumn<quint32>("checkSeed");
        QTest::addColumn<bool>("valid");
        QTest::newRow("same seed") << kSeed << kSeed << true;
        QTest::newRow("zero seed") << 0u << 0u << true;
        QTest::newRow("other device version") << kSeed << Seed(259, 5) << false;
        QTest::newRow("other loader version") << kSeed << Seed(258, 6) << false;
    }
    void sealAndCheck()
    {
        QFETCH(quint32, sealSeed);
        QFETCH(quint32, checkSeed);
        QFETCH(bool, valid);
        quint8 f[26];
        for (int i = 0; i < 22; ++i)
            f[i] = quint8(i * 37 + 11);
        SealFrame(f, 11, sealSeed);
        QCOMPARE(CheckFrame(f, 26, checkSeed), valid);
    }

    void anyChangedByteFailsTheCheck()
    {
        quint8 f[26];
        for (int i = 0; i < 22; ++i)
            f[i] = quint8(i + 1);
        SealFrame(f, 11, kSeed);
        for (int i = 0; i < 26; ++i) {
            quint8 g[26];
            memcpy(g, f, 26);
            g[i] ^= 0x10;
            QVERIFY2(!CheckFrame(g, 26, kSeed), qPrintable(QString::number(i)));
        }
    }

    void replyDecoding()
    {
        // A reply built as the converter does: any bytes 0..13, the block, the seal.
        quint8 f[26];
        for (int i = 0; i < 22; ++i)
            f[i] = quint8(0xA0 + i);
        SealFrame(f, 11, kSeed);
        QByteArray line = EncodeFrame(f, 26);
        QCOMPARE(line.size(), 53);
        line[52] = 'x'; // the line end is never examined
        QByteArray frame = Decode(line, 52);
        QVERIFY(CheckFrame(reinterpret_cast<const quint8*>(frame.constData()), 26, kSeed));

        // "W" has the low four bits of "G" after subtracting 7: same byte.
        QByteArray w = line;
        const int idx = w.indexOf('G');
        QVERIFY(idx >= 0);
        w[idx] = 'W';
        QCOMPARE(Decode(w, 52), frame);

        // A character outside the alphabet decodes to its low bits minus 7.
        QCOMPARE(Decode("0A", 2), Hex("9A"));
    }

    void decodeRefusesMissingInput()
    {
        quint8 out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
        QCOMPARE(DecodeFrame(nullptr, 4, out), quint16(0));
        QCOMPARE(DecodeFrame("GGGG", 0, out), quint16(0));
        QCOMPARE(DecodeFrame("GGGG", 4, nullptr), quint16(0));
        QCOMPARE(out[0], quint8(0xEE));
    }

    void decodeOddCountStaysInsideTheBuffer()
    {
        // Three characters make two bytes; the missing partner counts as 0.
        const char chars[3] = {'H', 'I', 'J'};
        quint8 out[2] = {};
        QCOMPARE(DecodeFrame(chars, 3, out), quint16(2));
        QCOMPARE(out[0], quint8(0x12));
        QCOMPARE(out[1], quint8(0x30));
    }

    void versionsReplyIsBigEndian()
    {
        quint16 dev = 0, ldr = 0;
        ParseVersions(Hex("01020005"), dev, ldr);
        QCOMPARE(dev, quint16(258));
        QCOMPARE(ldr, quint16(5));
    }
};

QTEST_APPLESS_MAIN(TestFrameCodec)
#include "tst_framecodec.moc"
