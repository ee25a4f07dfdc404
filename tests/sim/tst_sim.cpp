// dravo-sim as the host sees it: the real program on a real pseudo-terminal,
// spoken to through plain POSIX calls.

#include "support/SimProcess.h"

#include "link/FrameCodec.h"
#include "model/ParamDravo.h"
#include "model/SensorCatalog.h"
#include "model/TemplateImage.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Starts the simulator with chosen options, talks to it over its pseudo-terminal and compares the
// raw bytes that come back. CSimProcess runs the program and names the port, CRawPort sends lines
// and reads replies against a deadline, and the small helpers build requests and unpack replies
// through FrameCodec. Most tests start from the one image file written by initTestCase and compare
// against m_Image. Frames are sealed with a seed made from the device and loader versions; this
// one fits a simulator with versions 258 and 5, so a test that sets others and exchanges sealed
// frames needs its own.
constexpr quint32 kSeed = FrameCodec::Seed(258, 5);

// The host's end of the line: raw, no echo, reads of an exact byte count.
class CRawPort
{
public:
    explicit CRawPort(const QString& path)
    {
        // Non-blocking, so that a silent simulator cannot hang a read and the deadline in Read
        // stays in charge; O_NOCTTY keeps the port from becoming the test's controlling terminal.
        // A failed open leaves -1, which IsOpen reports.
        m_Fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        termios t{};
        if (m_Fd >= 0 && tcgetattr(m_Fd, &t) == 0) {
            // Without raw mode the terminal would echo replies back to the simulator, hold input
            // until a line end and translate some bytes. Version replies are binary and have no
            // line end.
            cfmakeraw(&t);
            tcsetattr(m_Fd, TCSANOW, &t);
        }
    }
    ~CRawPort()
    {
        if (m_Fd >= 0)
            ::close(m_Fd);
    }
    // The destructor closes the descriptor, so a copy would close it a second time.
    CRawPort(const CRawPort&) = delete;
    CRawPort& operator=(const CRawPort&) = delete;

    int Fd() const { return m_Fd; }
    bool IsOpen() const { return m_Fd >= 0; }

    bool Send(const QByteArray& bytes)
    {
        // A write may take only part of the line, so the loop goes on from the first unsent byte.
        // A full buffer or an interrupted call is tried again at once, without a time limit; other
        // errors give up.
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(m_Fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                return false;
            if (n > 0)
                done += n;
        }
        return true;
    }

    // Exactly `count` bytes, or what arrived before the time-out.
    QByteArray Read(int count, int timeoutMs = 5000)
    {
        QByteArray got;
        QElapsedTimer timer;
        timer.start();
        while (got.size() < count) {
            // The time-out covers the whole read and not each chunk: bytes that trickle in do not
            // extend it.
            const qint64 left = timeoutMs - timer.elapsed();
            if (left <= 0)
                break;
            pollfd p{m_Fd, POLLIN, 0};
            // A time-out and an interrupted poll both return to the top, where the time left
            // decides whether to wait again.
            if (poll(&p, 1, int(left)) <= 0)
                continue;
            char buf[256];
            // Never takes more than was asked for, so surplus bytes stay in the terminal's queue
            // until the next Read takes them or the next Exchange flushes them.
            const ssize_t n = ::read(m_Fd, buf, size_t(qMin<qsizetype>(count - got.size(), 256)));
            if (n > 0)
                got.append(buf, n);
        }
        return got;
    }

    QByteArray Exchange(const QByteArray& line, int count, int timeoutMs = 5000)
    {
        // Discards what is left over from earlier, such as garbage after a reply, so that it is
        // not taken for the start of this answer. A failed send gives an empty array and a
        // time-out a short one, so a comparison with the full reply fails in both cases.
        tcflush(m_Fd, TCIFLUSH);
        if (!Send(line))
            return {};
        return Read(count, timeoutMs);
    }

private:
    int m_Fd = -1;
};

QByteArray Versions(quint16 device, quint16 loader)
{
    // High byte first, device before loader: 258 and 5 become 01 02 00 05.
    const char b[4] = {char(device >> 8), char(device & 0xFF), char(loader >> 8),
                       char(loader & 0xFF)};
    return QByteArray(b, 4);
}

// The 8 image bytes of a block reply; empty when it is not a valid one.
QByteArray BlockOfReply(const QByteArray& reply, quint32 seed = kSeed)
{
    // A reply line is 53 characters: 26 frame bytes as two letters each, and a line feed.
    if (reply.size() != Protocol::kReplyLineSize)
        return {};
    quint8 frame[Protocol::kReplyFrameSize] = {};
    FrameCodec::DecodeFrame(reply.constData(), 2 * Protocol::kReplyFrameSize, frame);
    // The check depends on the seed, so a reply sealed for other versions counts as invalid, just
    // like a damaged one. The image bytes are bytes 14 to 21 of the frame.
    if (!FrameCodec::CheckFrame(frame, Protocol::kReplyFrameSize, seed))
        return {};
    return QByteArray(reinterpret_cast<const char*>(frame + 14), 8);
}

QByteArray ReadRequest(int block, quint32 seed = kSeed)
{
    // The protocol addresses bytes, not blocks: block 8 is address 64.
    return FrameCodec::BuildReadRequest(quint32(8 * block), seed);
}

QByteArray WriteRequest(int block, const QByteArray& data, quint32 seed = kSeed)
{
    // Only a pointer is passed on, without a length, so data must hold the eight bytes of a block.
    return FrameCodec::BuildWriteRequest(quint32(8 * block),
                                         reinterpret_cast<const quint8*>(data.constData()), seed);
}

// Reads all 64 blocks; false at the first block without a valid reply.
bool ReadAll(CRawPort& port, CParamDravo& image)
{
    // On failure the image keeps the blocks read so far, so its contents count only when the
    // result is true.
    for (int b = 0; b < CParamDravo::BlockCount; ++b) {
        const QByteArray data = BlockOfReply(port.Exchange(ReadRequest(b), 53));
        if (data.size() != 8)
            return false;
        std::memcpy(image.data() + 8 * b, data.constData(), 8);
    }
    return true;
}

QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened looks the same as an empty one; callers compare with contents
    // that are not empty, so both fail.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool IsExclusive(const QString& path)
{
    // An ordinary user is refused a port held exclusively, so a failed open counts as held. Root
    // gets in regardless and has to ask for the flag.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return true; // busy
    // Stays 0 if the query fails, which then reads as not exclusive.
    int exclusive = 0;
    ioctl(fd, TIOCGEXCL, &exclusive);
    ::close(fd);
    return exclusive != 0;
}

} // namespace

class TestSim : public QObject
{
    Q_OBJECT

    QTemporaryDir m_Dir;
    // Set once in initTestCase and only read afterwards. Many simulators start from this file, so
    // no test may alter it.
    QString m_ImagePath;
    // Byte i is (i * 37 + 11) % 255 + 1, so 12, 49, 86 and so on. As 37 and 255 share no factor, a
    // value returns only after 255 bytes and no two of the 64 blocks are equal.
    QByteArray m_Image;

    QString Path(const char* name) const { return m_Dir.filePath(QLatin1String(name)); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_Dir.isValid());
        QVERIFY(QFileInfo::exists(CSimProcess::BinDir() + QStringLiteral("/dravo-sim")));
        // No zero byte anywhere, so that a block read from the wrong place shows.
        for (int i = 0; i < CParamDravo::Size; ++i)
            m_Image.append(char((i * 37 + 11) % 255 + 1));
        m_ImagePath = Path("start.img");
        QFile f(m_ImagePath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(m_Image), qint64(CParamDravo::Size));
        // One byte short of an image, for badStart. Both files are closed when this function
        // returns, so their contents are on disk before a simulator reads them.
        QFile shortFile(Path("short.img"));
        QVERIFY(shortFile.open(QIODevice::WriteOnly));
        QCOMPARE(shortFile.write(m_Image.left(511)), qint64(511));
    }

    void versions_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("default") << QStringList{} << Versions(258, 5);
        QTest::newRow("set") << QStringList{"--device-version", "0x1234", "--loader-version", "7"}
                             << Versions(0x1234, 7);
        QTest::newRow("paced line")
            << QStringList{"--baud-timing", "--turnaround", "20"} << Versions(258, 5);
    }
    void versions()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, expected);
        CSimProcess sim;
        // Options of the row come first and the common image is appended. The port name is asked
        // for only after a successful start.
        QVERIFY(sim.Start(args << "--image" << m_ImagePath));
        CRawPort port(sim.Port());
        QVERIFY(port.IsOpen());
        QCOMPARE(port.Exchange(FrameCodec::BuildVersionsRequest(), 4), expected);
    }

    void readBlock_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("block");
        // Blocks 0 and 63 are the two ends of the image, addresses 0 and 504.
        QTest::newRow("block 0") << QStringList{} << 0;
        QTest::newRow("block 8") << QStringList{} << 8;
        QTest::newRow("block 63") << QStringList{} << 63;
        QTest::newRow("block 8, paced, garbage after")
            << QStringList{"--baud-timing", "--garbage-after", "7"} << 8;
    }
    void readBlock()
    {
        QFETCH(QStringList, args);
        QFETCH(int, block);
        CSimProcess sim;
        QVERIFY(sim.Start(args << "--image" << m_ImagePath));
        CRawPort port(sim.Port());
        const QByteArray reply = port.Exchange(ReadRequest(block), 53);
        QCOMPARE(reply.size(), 53);
        QCOMPARE(reply.back(), '\n');
        QCOMPARE(BlockOfReply(reply), m_Image.mid(8 * block, 8));
    }

    void garbageIsLetters()
    {
        CSimProcess sim;
        QVERIFY(sim.Start({"--image", m_ImagePath, "--garbage-after", "6"}));
        CRawPort port(sim.Port());
        // Four bytes of versions and six of garbage. The letters G to V are sixteen in number, and
        // the frames themselves are spelled with letters.
        const QByteArray reply = port.Exchange(FrameCodec::BuildVersionsRequest(), 10);
        QCOMPARE(reply.left(4), Versions(258, 5));
        QCOMPARE(reply.size(), 10);
        for (char c : reply.mid(4))
            QVERIFY(c >= 'G' && c <= 'V');
    }

    // The request in each row gets no reply: the versions request sent right
    // after it must be the first thing answered.
    void noReply_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("request");
        const QByteArray versions = FrameCodec::BuildVersionsRequest();
        // The frames in this row and the next three are well formed, so silence must come from
        // their contents: a foreign seed, an address that is not a multiple of 8, one just past
        // the 512 bytes, and a write with both address errors.
        QTest::newRow("read sealed from other versions") << QStringList{} << ReadRequest(1, 99);
        QTest::newRow("read at 4") << QStringList{} << FrameCodec::BuildReadRequest(4, kSeed);
        QTest::newRow("read at 512") << QStringList{} << FrameCodec::BuildReadRequest(512, kSeed);
        QTest::newRow("write at 516")
            << QStringList{}
            << FrameCodec::BuildWriteRequest(516, (const quint8*)"ABCDEFGH", kSeed);
        // Two leading bytes and sixteen zeros make 18 bytes, as long as a versions request, so the
        // length is right and just the kind is unknown.
        QTest::newRow("unknown frame")
            << QStringList{}
            << FrameCodec::EncodeFrame(QByteArray("\x07\x07", 2) + QByteArray(16, 0));
        // A versions request is 36 letters and a line feed. Here one encoded byte is missing; the
        // rows below add a letter, put a character outside G to V first, and slip in a carriage
        // return.
        QTest::newRow("line too short") << QStringList{} << versions.mid(2);
        QTest::newRow("line of 37 letters") << QStringList{} << "G" + versions;
        QTest::newRow("not a letter") << QStringList{} << "0" + versions.mid(1);
        QTest::newRow("carriage return") << QStringList{} << versions.chopped(1) + "\r\n";
        // The simulator must drop the whole line. Keeping just its last 36 letters would turn it
        // into a valid request.
        QTest::newRow("request at the end of an overlong line")
            << QStringList{} << QByteArray(70, 'G') + versions;
        QTest::newRow("muted read") << QStringList{"--mute-reads"} << ReadRequest(2);
        QTest::newRow("dropped request") << QStringList{"--drop-request", "1"} << ReadRequest(2);
        QTest::newRow("dropped versions request")
            << QStringList{"--drop-request", "3", "--drop-request", "1"} << versions;
    }
    void noReply()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, request);
        CSimProcess sim;
        QVERIFY(sim.Start(args << "--image" << m_ImagePath));
        CRawPort port(sim.Port());
        QVERIFY(port.Send(request));
        QCOMPARE(port.Exchange(FrameCodec::BuildVersionsRequest(), 4), Versions(258, 5));
    }

    void silent()
    {
        CSimProcess sim;
        QVERIFY(sim.Start({"--image", m_ImagePath, "--silent"}));
        CRawPort port(sim.Port());
        // No answer is the expected result, so each of these calls waits out its full time; 500 ms
        // keeps that short.
        QCOMPARE(port.Exchange(FrameCodec::BuildVersionsRequest(), 4, 500), QByteArray());
        QCOMPARE(port.Exchange(ReadRequest(0), 53, 500), QByteArray());
    }

    void writeAccepted()
    {
        const QString save = Path("accepted.img");
        CSimProcess sim;
        QVERIFY(sim.Start({"--image", m_ImagePath, "--save", save}));
        // The save file must exist, with the starting image, before anything has been written.
        QCOMPARE(FileBytes(save), m_Image);
        CRawPort port(sim.Port());
        // The data contains bytes that mean something elsewhere: zero, the acknowledgement 0x55
        // and the line feed 0x0A. The explicit length is needed because the leading zero would end
        // a plain C string.
        const QByteArray data("\x00\xFF\x10\x20\x30\x40\x55\x0A", 8);
        QCOMPARE(port.Exchange(WriteRequest(3, data), 1), QByteArray("U"));

        QByteArray expected = m_Image;
        expected.replace(24, 8, data);
        // Read straight after the acknowledgement, so the simulator has to save the block before
        // it answers. Block 3 covers bytes 24 to 31.
        QCOMPARE(FileBytes(save), expected);
        QCOMPARE(BlockOfReply(port.Exchange(ReadRequest(3), 53)), data);
    }

    void writeRejected_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("rejected block")
            << QStringList{"--reject-block", "5"} << kSeed << Versions(258, 5);
        QTest::newRow("rejection with set versions")
            << QStringList{"--reject-block", "5", "--reject-versions", "0x0203,9"} << kSeed
            << Versions(0x0203, 9);
        // A write with the wrong seal is answered with the unit's real versions, unlike a read
        // with the wrong seal, which gets no answer.
        QTest::newRow("sealed from other versions")
            << QStringList{} << FrameCodec::Seed(257, 5) << Versions(258, 5);
    }
    void writeRejected()
    {
        QFETCH(QStringList, args);
        QFETCH(quint32, seed);
        QFETCH(QByteArray, expected);
        const QString save = Path("rejected.img");
        CSimProcess sim;
        QVERIFY(sim.Start(args << "--image" << m_ImagePath << "--save" << save));
        CRawPort port(sim.Port());
        const QByteArray reply = port.Exchange(WriteRequest(5, QByteArray(8, 'x'), seed), 4);
        QCOMPARE(reply, expected);
        // The host tells the one-byte acknowledgement from a four-byte rejection by the first
        // byte, so the two must differ.
        QVERIFY(reply.at(0) != Protocol::kAck);
        QCOMPARE(FileBytes(save), m_Image);
        QCOMPARE(BlockOfReply(port.Exchange(ReadRequest(5), 53)), m_Image.mid(40, 8));
        // Every time, not just once; other blocks still go in.
        QCOMPARE(port.Exchange(WriteRequest(5, QByteArray(8, 'x'), seed), 4), expected);
        // In the row with the foreign seed the refusal is due to the seal and not to the block, so
        // there is no contrast with another block to test.
        if (seed == kSeed)
            QCOMPARE(port.Exchange(WriteRequest(6, QByteArray(8, 'y')), 1), QByteArray("U"));
    }

    void corruptedReply()
    {
        CSimProcess sim;
        QVERIFY(sim.Start({"--image", m_ImagePath, "--corrupt-every", "2"}));
        CRawPort port(sim.Port());
        for (int i = 1; i <= 4; ++i) {
            const QByteArray reply = port.Exchange(ReadRequest(8), 53);
            QCOMPARE(reply.size(), 53);
            // Counting starts at 1, so replies 2 and 4 are damaged. They keep their length of 53
            // and fail only the check inside BlockOfReply.
            QCOMPARE(BlockOfReply(reply).isEmpty(), i % 2 == 0);
        }
    }

    // Without --image: the sensor's template with a fresh unit's own bytes.
    void freshImage()
    {
        const QString dataDir = CSimProcess::BinDir();
        CSimProcess one, two;
        QVERIFY(one.Start({"--data-dir", dataDir, "--mode-min", "5"}));
        // Same template and options but another serial, so differences between the two images come
        // from the unit's own bytes.
        QVERIFY(two.Start({"--data-dir", dataDir, "--mode-min", "5", "--serial", "2"}));
        CRawPort portOne(one.Port()), portTwo(two.Port());
        CParamDravo a, b;
        QVERIFY(ReadAll(portOne, a));
        QVERIFY(ReadAll(portTwo, b));

        SensorCatalog sensors;
        FillDefaultSensors(sensors);
        const QByteArray tmpl = FileBytes(TemplatePath(dataDir, sensors.at(7)));
        QCOMPARE(tmpl.size(), CParamDravo::Size);
        // The image read back must lead to the same catalog record whose template file it is
        // compared with.
        QCOMPARE(FindSensor(sensors, a), 7);
        bool differ = false;
        for (int off = 0; off < CParamDravo::Size; ++off) {
            // Below offset 128, bytes owned by the device must not be zero, and at least one must
            // differ between the units; the others there must equal the template. Offsets 128 to
            // 142 and 148 to 151 are left out of the comparison.
            if (IsDeviceOwned(off) && off < 128) {
                QVERIFY2(a.Byte(off) != 0, qPrintable(QString::number(off)));
                differ = differ || a.Byte(off) != b.Byte(off);
            } else if (off < 128 || (off >= 143 && off < 148) || off >= 152) {
                QCOMPARE(a.Byte(off), quint8(tmpl.at(off)));
            }
        }
        QVERIFY(differ);
        // Raising the lowest mode to 5 leaves 6 as the highest and makes the active mode 5.
        QCOMPARE(a.DacModeMin(), quint8(5));
        QCOMPARE(a.DacModeMax(), quint8(6));
        QCOMPARE(a.DacMode(), quint8(5));
        QCOMPARE(a.DacAlarm(), 22.0f);
        QCOMPARE(a.LpfTimeConst(), 1.0f);
        // Compared as raw bits, since all ones is a NaN as a float and a NaN never equals itself.
        QCOMPARE(a.Raw32(CParamDravo::OffDacCalLow), 0xFFFFFFFFu);
        QCOMPARE(a.Raw32(CParamDravo::OffDacCalHigh), 0xFFFFFFFFu);
        QVERIFY(!a.HasDacCalibration());
    }

    void reopen()
    {
        CSimProcess sim;
        QVERIFY(sim.Start({"--image", m_ImagePath}));
        // The port closes at the end of each pass, so the simulator has to survive a hang-up and
        // answer the next visitor.
        for (int i = 0; i < 3; ++i) {
            CRawPort port(sim.Port());
            QCOMPARE(port.Exchange(FrameCodec::BuildVersionsRequest(), 4), Versions(258, 5));
        }
        // Two clients at once, one leaving first.
        CRawPort first(sim.Port());
        {
            CRawPort second(sim.Port());
            QCOMPARE(second.Exchange(ReadRequest(4), 53).size(), 53);
        }
        // The second client's leaving must not be taken for the last hang-up: the first one is
        // still served.
        QCOMPARE(BlockOfReply(first.Exchange(ReadRequest(9), 53)), m_Image.mid(72, 8));
    }

    // A host killed while it held the port exclusively must not leave it busy,
    // however short its visit.
    void exclusiveModeReleased()
    {
        // The test has to open the port again while it is locked to see the flag, and that open
        // fails for other users.
        if (geteuid() != 0)
            QSKIP("only root may open a port held exclusively");
        CSimProcess sim;
        QVERIFY(sim.Start({"--image", m_ImagePath}));
        {
            CRawPort port(sim.Port());
            QCOMPARE(ioctl(port.Fd(), TIOCEXCL), 0);
            QVERIFY(IsExclusive(sim.Port()));
            // Killed in the middle of a request, too.
            QVERIFY(port.Send("GGGIGGGG"));
        }
        // The simulator clears the lock in its own time after the close, so the check is repeated
        // until it holds or times out.
        QTRY_VERIFY(!IsExclusive(sim.Port()));
        // The lock goes when the sim has seen the port closed: by then the
        // partial line has been dropped and cannot spoil the next request.
        CRawPort port(sim.Port());
        // Had the eight letters been kept, this request would end a line of 44 letters and get no
        // answer.
        QCOMPARE(port.Exchange(FrameCodec::BuildVersionsRequest(), 4), Versions(258, 5));
    }

    void terminateRemovesLink_data()
    {
        QTest::addColumn<bool>("stale");
        QTest::newRow("new link") << false;
        QTest::newRow("replaces a stale link") << true;
    }
    void terminateRemovesLink()
    {
        QFETCH(bool, stale);
        const QString link = Path("ttyDravo");
        // Both rows use the same name, so a link left by the first must not decide what the second
        // one finds.
        QFile::remove(link);
        if (stale)
            QVERIFY(QFile::link(Path("nowhere"), link));
        CSimProcess sim;
        QVERIFY(sim.Start({"--image", m_ImagePath, "--link", link}));
        // Also proves that the stale link now points to the port and no longer to its old target.
        QCOMPARE(QFileInfo(link).symLinkTarget(), sim.Port());
        {
            CRawPort port(link);
            QCOMPARE(port.Exchange(FrameCodec::BuildVersionsRequest(), 4), Versions(258, 5));
        }
        sim.Stop();
        QCOMPARE(sim.ExitCode(), 0);
        // Asks about the link itself; a check for existence would follow it and miss one left
        // dangling after the port is gone.
        QVERIFY(!QFileInfo(link).isSymLink());
    }

    void refusesToReplaceAFile()
    {
        const QString path = Path("plain");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("keep");
        // Closed before the start, so that the contents are on disk and the later comparison shows
        // whether the simulator touched them.
        f.close();
        CSimProcess sim;
        QVERIFY(!sim.Start({"--image", m_ImagePath, "--link", path}));
        QCOMPARE(sim.ExitCode(), 2);
        QCOMPARE(FileBytes(path), QByteArray("keep"));
    }

    void badStart_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("missing image") << QStringList{"--image", "/nonexistent/dravo.img"};
        QTest::newRow("short image") << QStringList{"--image", Path("short.img")};
        QTest::newRow("missing template") << QStringList{"--data-dir", "/nonexistent"};
        // The catalog has records 0 to 35, so 36 is the first number out of range, as 64 is for
        // blocks further down.
        QTest::newRow("sensor out of catalog") << QStringList{"--sensor", "36"};
        // The rejection's first byte would read as the acknowledgement.
        QTest::newRow("device version 0x55xx") << QStringList{"--device-version", "0x5501"};
        // 21760 is 0x5500, so its high byte, sent first, is 0x55. The decimal spelling must be
        // caught like the hexadecimal one.
        QTest::newRow("rejection 0x55xx") << QStringList{"--reject-versions", "21760,1"};
        QTest::newRow("block out of image") << QStringList{"--reject-block", "64"};
        QTest::newRow("not a number") << QStringList{"--turnaround", "soon"};
    }
    void badStart()
    {
        QFETCH(QStringList, args);
        CSimProcess sim;
        QVERIFY(!sim.Start(args));
        QCOMPARE(sim.ExitCode(), 2);
    }

    void unitVersionsWithOtherRejection()
    {
        CSimProcess sim;
        // A device version of 0x55xx is accepted once rejections carry other versions: they now
        // start with 00, while the versions reply may still start with 0x55.
        QVERIFY(sim.Start({"--image", m_ImagePath, "--device-version", "0x5501",
                           "--reject-versions", "1,2", "--reject-block", "0"}));
        CRawPort port(sim.Port());
        QCOMPARE(port.Exchange(FrameCodec::BuildVersionsRequest(), 4), Versions(0x5501, 5));
        // The seal follows the versions the unit reports, so kSeed would not fit. The write is
        // well sealed and is refused because of its block.
        const quint32 seed = FrameCodec::Seed(0x5501, 5);
        QCOMPARE(port.Exchange(WriteRequest(0, QByteArray(8, 0), seed), 4), Versions(1, 2));
    }
};

// Needs no display: the tests use processes, files and terminals, for which a core application
// object is enough.
QTEST_GUILESS_MAIN(TestSim)
#include "tst_sim.moc"
