/*
 * Plays the converter's part of the line protocol on a copy of its image. Receive gathers letters
 * up to a line end and hands the line to HandleLine, which decodes it, numbers it, applies the
 * faults that hit any request and passes it on by kind. Reads take their data from the image and
 * accepted writes change it, so a later read shows what an earlier write stored. An empty result
 * means silence on the line. LastReplyLate belongs to the reply just returned, so it has to be
 * asked before the next character goes in.
 */
#include "SimDevice.h"

#include <cstring>

#include "link/FrameCodec.h"
#include "model/ImageFile.h"

#include <cstdio>

namespace {

using Request = FrameCodec::Request;

// An empty line passes as well, so it is left to the decoder to turn it down.
bool AllLetters(const QByteArray& line)
{
    for (char c : line)
        if (c < Protocol::kFirstLetter || c > Protocol::kLastLetter)
            return false;
    return true;
}

// Only the first byte of a block inside the image will do. Both handlers check this before they
// add the address to the image pointer, which has no bounds check of its own.
bool ValidAddress(quint32 address)
{
    return address % Protocol::kBlockDataSize == 0 && address < quint32(CParamDravo::Size);
}

QString Hex(quint32 address)
{
    return QStringLiteral("0x%1").arg(address, 3, 16, QLatin1Char('0'));
}

} // namespace

CSimDevice::CSimDevice(const CSimConfig& config, const CParamDravo& image)
    : m_Config(config), m_Image(image)
{
}

// Request and read counts and the image stay: numbering runs on when the next client connects.
void CSimDevice::ResetLine()
{
    m_Line.clear();
    m_Overflow = false;
}

std::optional<QByteArray> CSimDevice::Receive(char c)
{
    if (c != '\n') {
        // With kMaxLine at 100 the 100th character is still kept; the 101st empties the line and
        // sets the flag, and what follows is skipped until the line end.
        if (m_Line.size() >= kMaxLine) {
            // Too long for any request: drop it all up to the next line end.
            m_Overflow = true;
            m_Line.clear();
        }
        if (!m_Overflow)
            m_Line.append(c);
        return std::nullopt;
    }
    // Both are copied first because ResetLine wipes them; resetting before the line is handled
    // lets the next one start clean whatever the outcome.
    const QByteArray line = m_Line;
    const bool overflow = m_Overflow;
    ResetLine();
    if (overflow) {
        Log(QStringLiteral("overlong line ignored"));
        return std::nullopt;
    }
    return HandleLine(line);
}

std::optional<QByteArray> CSimDevice::HandleLine(const QByteArray& line)
{
    const std::optional<Request> request =
        AllLetters(line) ? FrameCodec::DecodeRequest(line) : std::nullopt;
    if (!request) {
        if (!line.isEmpty())
            Log(QStringLiteral("line of %1 characters ignored").arg(line.size()));
        return std::nullopt;
    }
    if (request->kind == Request::Kind::Unknown) {
        const quint8* opcode = request->frame + Protocol::kOpcodeOffset;
        Log(QStringLiteral("unknown request %1 %2 ignored")
                .arg(opcode[0], 2, 16, QLatin1Char('0'))
                .arg(opcode[1], 2, 16, QLatin1Char('0')));
        return std::nullopt;
    }

    // Counted before any fault applies, so a lost request uses up its number too: with
    // DropRequests holding 2, the second request vanishes and the host's repeat is number 3, which
    // gets through. Undecodable and unknown lines take no number.
    ++m_Requests;
    // A dropped request is lost on the line: the converter never sees it.
    if (m_Config.DropRequests.contains(m_Requests)) {
        Log(QStringLiteral("#%1 dropped").arg(m_Requests));
        return std::nullopt;
    }
    // A converter that is switched off hears nothing and changes nothing.
    if (m_Config.Silent) {
        Log(QStringLiteral("#%1 silent").arg(m_Requests));
        return std::nullopt;
    }
    std::optional<QByteArray> reply;
    switch (request->kind) {
    case Request::Kind::ReadVersions:
        reply = HandleVersions();
        break;
    case Request::Kind::ReadBlock:
        reply = HandleRead(*request);
        break;
    case Request::Kind::WriteBlock:
        reply = HandleWrite(*request);
        break;
    case Request::Kind::Unknown:
        break;
    }
    // The early returns above leave the old value standing, so the flag means something only after
    // a reply was given.
    m_LastLate = reply && m_Config.LateReplies.contains(m_Requests);
    if (m_LastLate)
        Log(QStringLiteral("#%1 answered %2 ms late").arg(m_Requests).arg(m_Config.LateMs));
    if (reply)
        return WithGarbage(*reply);
    return reply;
}

// No seal is checked here: the seed comes from these very versions, and a host may not know them
// yet.
std::optional<QByteArray> CSimDevice::HandleVersions()
{
    Log(QStringLiteral("#%1 versions: %2 %3")
            .arg(m_Requests)
            .arg(m_Config.DeviceVersion)
            .arg(m_Config.LoaderVersion));
    return FrameCodec::BuildVersionsReply(m_Config.DeviceVersion, m_Config.LoaderVersion);
}

std::optional<QByteArray> CSimDevice::HandleRead(const Request& request)
{
    const quint32 seed = m_Config.Seed();
    // A request sealed from other versions is not for this converter: it
    // stays silent (a short rejection would only look like a time-out).
    if (!request.SealedWith(seed)) {
        Log(QStringLiteral("#%1 read: bad sum, no reply").arg(m_Requests));
        return std::nullopt;
    }
    const quint32 address = request.Address();
    if (!ValidAddress(address)) {
        Log(QStringLiteral("#%1 read %2: bad address, no reply").arg(m_Requests).arg(Hex(address)));
        return std::nullopt;
    }
    if (m_Config.MuteReads) {
        Log(QStringLiteral("#%1 read %2: muted").arg(m_Requests).arg(Hex(address)));
        return std::nullopt;
    }
    // A converter that does not echo puts something else before the block.
    Request echoed = request;
    if (m_Config.NoEcho)
        std::memset(echoed.frame, 0, Protocol::kBlockDataOffset);
    QByteArray line = FrameCodec::BuildReadReply(echoed, m_Image.data() + address, seed);

    // Only reads that get an answer count. With CorruptEvery at 3, answers 3, 6 and 9 are spoiled;
    // testing for 0 first also keeps the remainder from dividing by zero.
    ++m_Reads;
    const bool corrupt = m_Config.CorruptEvery > 0 && m_Reads % m_Config.CorruptEvery == 0;
    if (corrupt) {
        // One data letter moved to its neighbour: the byte changes by 1, which
        // the sum always catches.
        char& c = line[2 * Protocol::kBlockDataOffset + 1];
        // Flipping the lowest bit swaps letters in pairs, offset 4 with 5 and 5 with 4, so the
        // result is still a valid letter.
        c = char(Protocol::kFirstLetter + ((c - Protocol::kFirstLetter) ^ 1));
    }
    Log(QStringLiteral("#%1 read %2: %3")
            .arg(m_Requests)
            .arg(Hex(address))
            .arg(corrupt ? QStringLiteral("corrupted") : QStringLiteral("sent")));
    return line;
}

std::optional<QByteArray> CSimDevice::HandleWrite(const Request& request)
{
    const QByteArray rejection =
        FrameCodec::BuildVersionsReply(m_Config.RejectDeviceVersion, m_Config.RejectLoaderVersion);
    // A block sealed from other versions is refused with the versions the
    // host should have used.
    if (!request.SealedWith(m_Config.Seed())) {
        Log(QStringLiteral("#%1 write: bad sum, rejected").arg(m_Requests));
        return rejection;
    }
    const quint32 address = request.Address();
    if (!ValidAddress(address)) {
        Log(QStringLiteral("#%1 write %2: bad address, no reply")
                .arg(m_Requests)
                .arg(Hex(address)));
        return std::nullopt;
    }
    // Exact, since the address is a multiple of the block size by now.
    const int block = int(address / Protocol::kBlockDataSize);
    if (m_Config.RejectBlocks.contains(block)) {
        Log(QStringLiteral("#%1 write %2: rejected").arg(m_Requests).arg(Hex(address)));
        return rejection;
    }
    if (m_Config.UnstoredBlocks.contains(block)) {
        // A worn cell: the converter believes it stored the block.
        Log(QStringLiteral("#%1 write %2: acknowledged, not stored")
                .arg(m_Requests)
                .arg(Hex(address)));
        return QByteArray(1, Protocol::kAck);
    }
    // The image in memory counts as the converter's storage: if saving the file fails, the block
    // is still acknowledged, and the error is printed even with logging off.
    std::memcpy(m_Image.data() + address, request.BlockData(), Protocol::kBlockDataSize);
    Log(QStringLiteral("#%1 write %2: accepted").arg(m_Requests).arg(Hex(address)));
    if (const CResult saved = Save(); !saved)
        std::fprintf(stderr, "dravo-sim: %s\n", qUtf8Printable(saved.Message()));
    return QByteArray(1, Protocol::kAck);
}

// The generator starts from a fixed seed, so the same run of requests gets the same extra letters
// each time.
QByteArray CSimDevice::WithGarbage(QByteArray reply)
{
    for (int i = 0; i < m_Config.GarbageAfter; ++i)
        reply.append(char(Protocol::kFirstLetter + m_Random.bounded(16)));
    return reply;
}

CResult CSimDevice::Save() const
{
    if (m_Config.SavePath.isEmpty())
        return CResult();
    return WriteImageFile(m_Config.SavePath, m_Image);
}

void CSimDevice::Log(const QString& text) const
{
    if (m_Config.Log) {
        std::fprintf(stderr, "dravo-sim: %s\n", qUtf8Printable(text));
        std::fflush(stderr);
    }
}
