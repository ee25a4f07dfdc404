/*
 * Checks the codec that turns byte frames into lines of letters and back, and the four-byte seal
 * that ends a frame. Fixed lines and sums pin the format first; later tests play both ends,
 * passing what the Build functions make to DecodeFrame, DecodeRequest and CheckFrame. The seal
 * depends on a seed made from the device and loader versions, so kSeed is shared and set against
 * seeds of other versions. A frame has to be filled before SealFrame runs, and passes only with
 * the seed it was sealed with.
 */
#include "link/FrameCodec.h"

#include <QTest>

using namespace FrameCodec;

namespace {

QByteArray Hex(const char* hex)
{
    return QByteArray::fromHex(hex);
}

// DecodeFrame returns how many bytes it wrote and the buffer is cut to that, so a refused decode
// shows as an empty array, not as zeros.
QByteArray Decode(const QByteArray& line, int count)
{
    // Two characters make one byte and an odd count rounds up: 3 characters need 2 bytes.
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
        // 'G' stands for 0 and 'V' for 15, high half first: "KI" is 4 and 2, byte 0x42, and "GO"
        // is 0x08, the low byte of address 8.
        QCOMPARE(line, QByteArray("GGKIGOGGGGGGGGGGGGGGGGGGGGGGPUUULLSV\n"));
        QCOMPARE(line.size(), 37);
        const QByteArray frame = Decode(line, 36);
        QCOMPARE(frame, Hex("00420800"
                            "00000000000000000000"
                            "9EEE55CF"));
        // The intermediate sums of the worked example.
        const auto* f = reinterpret_cast<const quint8*>(frame.constData());
        // The count is in 16-bit words: 7 cover the 14 bytes before the seal. The first seal word
        // clears the upper half of the sum, the second brings it to 0, the mark of a valid frame.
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
        // The block takes bytes 14 to 21 and the seal 22 to 25; these 26 bytes give 52 characters
        // plus the line end.
        QCOMPARE(Decode(line, 52), Hex("01021000"
                                       "00000000000000000000"
                                       "0102030405060708"
                                       "D8A90240"));
    }

    // The seed is made from the very versions this request asks for, so the builder takes none and
    // the seal bytes stay 0. The line is as long as a read request, so its length can't tell the
    // two apart.
    void versionsRequestIsNeverSealed()
    {
        const QByteArray line = BuildVersionsRequest();
        QCOMPARE(line, QByteArray("GGGI") + QByteArray(32, 'G') + '\n');
    }

    // With seed 0 nothing is mixed into an all-zero frame, so its seal is zero as well and still
    // passes the check.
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
        // Bytes 22 to 25 are unset until SealFrame writes the seal there.
        quint8 f[26];
        // The values wrap at 256: i = 7 gives 270, stored as 14.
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
        // The seal's own four bytes are changed too, each time in a fresh copy, so that one
        // flipped bit is the sole difference. The index is printed to tell which byte slipped
        // through.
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
        // Byte 0 is 0xA0, encoded as "QG", so there is a 'G' to replace at index 1.
        const int idx = w.indexOf('G');
        QVERIFY(idx >= 0);
        w[idx] = 'W';
        QCOMPARE(Decode(w, 52), frame);

        // A character outside the alphabet decodes to its low bits minus 7.
        QCOMPARE(Decode("0A", 2), Hex("9A"));
    }

    void decodeRefusesMissingInput()
    {
        // The filler 0xEE shows that a refused call leaves the output alone; a zero would look
        // like a decoded "GG".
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
        // High byte first, unlike the address in a request: 01 02 is 1 * 256 + 2 = 258.
        ParseVersions(Hex("01020005"), dev, ldr);
        QCOMPARE(dev, quint16(258));
        QCOMPARE(ldr, quint16(5));
        QCOMPARE(BuildVersionsReply(258, 5), Hex("01020005"));
    }

    // The converter's side takes apart what the host's side builds.
    void requestDecoding_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("kind");
        QTest::addColumn<quint32>("address");
        QTest::addColumn<bool>("sealed");
        const quint8 data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        using Kind = Request::Kind;
        // A kind of -1 marks a line that DecodeRequest must reject outright; Unknown is a request
        // that was taken apart but fits no operation.
        QTest::newRow("versions") << BuildVersionsRequest() << int(Kind::ReadVersions) << 0u
                                  << false;
        // 0x1F8 needs both address bytes, so a dropped or swapped one would show.
        QTest::newRow("read") << BuildReadRequest(0x1F8, kSeed) << int(Kind::ReadBlock) << 0x1F8u
                              << true;
        QTest::newRow("read, no line end")
            << BuildReadRequest(8, kSeed).chopped(1) << int(Kind::ReadBlock) << 8u << true;
        QTest::newRow("write") << BuildWriteRequest(16, data, kSeed) << int(Kind::WriteBlock) << 16u
                               << true;
        // A read's opcode in a write's length, and the other way round.
        QByteArray longRead = BuildWriteRequest(16, data, kSeed);
        // Only the opcode's four characters change. The address still reads as 16, while the seal
        // belongs to the old bytes and no longer fits.
        longRead.replace(0, 4, "GGKI");
        QTest::newRow("read opcode, write length")
            << longRead << int(Kind::Unknown) << 16u << false;
        QByteArray shortWrite = BuildReadRequest(8, kSeed);
        shortWrite.replace(0, 4, "GHGI");
        QTest::newRow("write opcode, read length")
            << shortWrite << int(Kind::Unknown) << 8u << false;
        // Two characters less leave 34 before the line end, a length that no request has.
        QTest::newRow("another length") << BuildReadRequest(8, kSeed).mid(2) << -1 << 0u << false;
        QTest::newRow("empty") << QByteArray("\n") << -1 << 0u << false;
    }

    void requestDecoding()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, kind);
        QFETCH(quint32, address);
        QFETCH(bool, sealed);
        const std::optional<Request> r = DecodeRequest(line);
        QCOMPARE(r.has_value(), kind >= 0);
        if (!r)
            return;
        QCOMPARE(int(r->kind), kind);
        QCOMPARE(r->Address(), address);
        QCOMPARE(r->SealedWith(kSeed), sealed);
        // Encoding the decoded frame must give the line back, so no byte was lost, even for
        // Unknown. EncodeFrame adds the line end itself, hence the one added for the row without
        // it.
        QCOMPARE(EncodeFrame(r->frame, r->frameSize), line.endsWith('\n') ? line : line + '\n');
    }

    void writeRequestCarriesItsBlock()
    {
        // The 0 in the middle would cut the block short if it were handled as a C string.
        const quint8 data[8] = {0xA1, 0, 0xFF, 3, 4, 5, 6, 0x7E};
        const std::optional<Request> r = DecodeRequest(BuildWriteRequest(24, data, kSeed));
        QVERIFY(r);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(r->BlockData()), 8),
                 QByteArray(reinterpret_cast<const char*>(data), 8));
    }

    // The reply the converter builds is one the host's read takes: sealed,
    // the request's first bytes repeated, the block after them.
    void readReplyAnswersItsRequest()
    {
        const std::optional<Request> r = DecodeRequest(BuildReadRequest(40, kSeed));
        QVERIFY(r);
        const quint8 block[8] = {9, 8, 7, 6, 5, 4, 3, 2};
        const QByteArray line = BuildReadReply(*r, block, kSeed);
        QCOMPARE(line.size(), Protocol::kReplyLineSize);
        const QByteArray frame = Decode(line, Protocol::kReplyLineSize - 1);
        QVERIFY(CheckFrame(reinterpret_cast<const quint8*>(frame.constData()),
                           Protocol::kReplyFrameSize, kSeed));
        QCOMPARE(frame.left(Protocol::kBlockDataOffset),
                 QByteArray(reinterpret_cast<const char*>(r->frame), Protocol::kBlockDataOffset));
        QCOMPARE(frame.mid(Protocol::kBlockDataOffset, 8),
                 QByteArray(reinterpret_cast<const char*>(block), 8));
        // The same reply under another loader version must fail, or the check above would prove
        // nothing about the seed.
        QVERIFY(!CheckFrame(reinterpret_cast<const quint8*>(frame.constData()),
                            Protocol::kReplyFrameSize, Seed(258, 6)));
    }
};

QTEST_APPLESS_MAIN(TestFrameCodec)
#include "tst_framecodec.moc"
