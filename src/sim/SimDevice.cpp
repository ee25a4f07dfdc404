#include "SimDevice.h"

#include "link/FrameCodec.h"
#include "model/ImageFile.h"

#include <cstdio>

namespace {

bool AllLetters(const QByteArray& line)
{
    for (char c : line)
        if (c < 'G' || c > 'V')
            return false;
    return true;
}

quint32 Address(const quint8* frame)
{
    return quint32(frame[2]) | quint32(frame[3]) << 8 | quint32(frame[4]) << 16 |
           quint32(frame[5]) << 24;
}

bool ValidAddress(quint32 address)
{
    return address % CParamDravo::BlockSize == 0 && address < quint32(CParamDravo::Size);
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

void CSimDevice::ResetLine()
{
    m_Line.clear();
    m_Overflow = false;
}

std::optional<QByteArray> CSimDevice::Receive(char c)
{
    if (c != '\n') {
        if (m_Line.size() >= kMaxLine) {
            // Too long for any request: drop it all up to the next line end.
            m_Overflow = true;
            m_Line.clear();
        }
        if (!m_Overflow)
            m_Line.append(c);
        return std::nullopt;
    }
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
    const int letters = int(line.size());
    if ((letters != 2 * FrameCodec::kRequestSize && letters != 2 * FrameCodec::kWriteRequestSize) ||
        !AllLetters(line)) {
        if (!line.isEmpty())
            Log(QStringLiteral("line of %1 characters ignored").arg(letters));
        return std::nullopt;
    }
    quint8 frame[FrameCodec::kWriteRequestSize] = {};
    FrameCodec::DecodeFrame(line.constData(), letters, frame);

    enum class Kind
    {
        Versions,
        Read,
        Write,
        Unknown
    } kind = Kind::Unknown;
    if (letters == 2 * FrameCodec::kRequestSize && frame[0] == 0x00 && frame[1] == 0x02)
        kind = Kind::Versions;
    else if (letters == 2 * FrameCodec::kRequestSize && frame[0] == 0x00 && frame[1] == 0x42)
        kind = Kind::Read;
    else if (letters == 2 * FrameCodec::kWriteRequestSize && frame[0] == 0x01 && frame[1] == 0x02)
        kind = Kind::Write;
    if (kind == Kind::Unknown) {
        Log(QStringLiteral("unknown request %1 %2 ignored")
                .arg(frame[0], 2, 16, QLatin1Char('0'))
                .arg(frame[1], 2, 16, QLatin1Char('0')));
        return std::nullopt;
    }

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
    switch (kind) {
    case Kind::Versions:
        reply = HandleVersions();
        break;
    case Kind::Read:
        reply = HandleRead(frame);
        break;
    case Kind::Write:
        reply = HandleWrite(frame);
        break;
    case Kind::Unknown:
        break;
    }
    if (reply)
        return WithGarbage(*reply);
    return reply;
}

std::optional<QByteArray> CSimDevice::HandleVersions()
{
    Log(QStringLiteral("#%1 versions: %2 %3")
            .arg(m_Requests)
            .arg(m_Config.DeviceVersion)
            .arg(m_Config.LoaderVersion));
    return VersionsBytes(m_Config.DeviceVersion, m_Config.LoaderVersion);
}

std::optional<QByteArray> CSimDevice::HandleRead(const quint8* frame)
{
    const quint32 seed = m_Config.Seed();
    // A request sealed from other versions is not for this converter: it
    // stays silent (a short rejection would only look like a time-out).
    if (!FrameCodec::CheckFrame(frame, FrameCodec::kRequestSize, seed)) {
        Log(QStringLiteral("#%1 read: bad sum, no reply").arg(m_Requests));
        return std::nullopt;
    }
    const quint32 address = Address(frame);
    if (!ValidAddress(address)) {
        Log(QStringLiteral("#%1 read %2: bad address, no reply").arg(m_Requests).arg(Hex(address)));
        return std::nullopt;
    }
    if (m_Config.MuteReads) {
        Log(QStringLiteral("#%1 read %2: muted").arg(m_Requests).arg(Hex(address)));
        return std::nullopt;
    }
    quint8 out[FrameCodec::kReplyFrameSize] = {};
    std::memcpy(out, frame, 14);
    std::memcpy(out + 14, m_Image.data() + address, CParamDravo::BlockSize);
    FrameCodec::SealFrame(out, 11, seed);
    QByteArray line = FrameCodec::EncodeFrame(out, FrameCodec::kReplyFrameSize);

    ++m_Reads;
    const bool corrupt = m_Config.CorruptEvery > 0 && m_Reads % m_Config.CorruptEvery == 0;
    if (corrupt) {
        // One data letter moved to its neighbour: the byte changes by 1, which
        // the sum always catches.
        char& c = line[2 * 14 + 1];
        c = char('G' + ((c - 'G') ^ 1));
    }
    Log(QStringLiteral("#%1 read %2: %3")
            .arg(m_Requests)
            .arg(Hex(address))
            .arg(corrupt ? QStringLiteral("corrupted") : QStringLiteral("sent")));
    return line;
}

std::optional<QByteArray> CSimDevice::HandleWrite(const quint8* frame)
{
    const QByteArray rejection =
        VersionsBytes(m_Config.RejectDeviceVersion, m_Config.RejectLoaderVersion);
    // A block sealed from other versions is refused with the versions the
    // host should have used.
    if (!FrameCodec::CheckFrame(frame, FrameCodec::kWriteRequestSize, m_Config.Seed())) {
        Log(QStringLiteral("#%1 write: bad sum, rejected").arg(m_Requests));
        return rejection;
    }
    const quint32 address = Address(frame);
    if (!ValidAddress(address)) {
        Log(QStringLiteral("#%1 write %2: bad address, no reply")
                .arg(m_Requests)
                .arg(Hex(address)));
        return std::nullopt;
    }
    const int block = int(address / CParamDravo::BlockSize);
    if (m_Config.RejectBlocks.contains(block)) {
        Log(QStringLiteral("#%1 write %2: rejected").arg(m_Requests).arg(Hex(address)));
        return rejection;
    }
    if (m_Config.UnstoredBlocks.contains(block)) {
        // A worn cell: the converter believes it stored the block.
        Log(QStringLiteral("#%1 write %2: acknowledged, not stored")
                .arg(m_Requests)
                .arg(Hex(address)));
        return QByteArray(1, FrameCodec::kAck);
    }
    std::memcpy(m_Image.data() + address, frame + 14, CParamDravo::BlockSize);
    Log(QStringLiteral("#%1 write %2: accepted").arg(m_Requests).arg(Hex(address)));
    QString error;
    if (!Save(error))
        std::fprintf(stderr, "dravo-sim: %s\n", qUtf8Printable(error));
    return QByteArray(1, FrameCodec::kAck);
}

QByteArray CSimDevice::VersionsBytes(quint16 device, quint16 loader) const
{
    QByteArray b(FrameCodec::kVersionsReplySize, '\0');
    b[0] = char(device >> 8);
    b[1] = char(device & 0xFF);
    b[2] = char(loader >> 8);
    b[3] = char(loader & 0xFF);
    return b;
}

QByteArray CSimDevice::WithGarbage(QByteArray reply)
{
    for (int i = 0; i < m_Config.GarbageAfter; ++i)
        reply.append(char('G' + m_Random.bounded(16)));
    return reply;
}

bool CSimDevice::Save(QString& error) const
{
    if (m_Config.SavePath.isEmpty())
        return true;
    return WriteImageFile(m_Config.SavePath, m_Image, error);
}

void CSimDevice::Log(const QString& text) const
{
    if (m_Config.Log) {
        std::fprintf(stderr, "dravo-sim: %s\n", qUtf8Printable(text));
        std::fflush(stderr);
    }
}
