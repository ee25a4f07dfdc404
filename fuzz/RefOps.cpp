#include "RefOps.h"

#include "link/DeviceOps.h"

#include <cstring>

namespace FuzzEntries {

bool RefReadVersions(IDeviceChannel& ch, quint16& device, quint16& loader)
{
    QByteArray r;
    if (!ch.Write(RefVersionsLine()) || !ch.IsOpen() || !ch.ReadExact(kVersionsReplySize, r))
        return false;
    device = quint16(quint8(r[0]) << 8 | quint8(r[1]));
    loader = quint16(quint8(r[2]) << 8 | quint8(r[3]));
    return true;
}

bool RefReadBlock(CScriptChannel& ch, quint32 seed, int block, CParamDravo& image)
{
    const QByteArray line = RefReadLine(quint32(block * kBlockDataSize), seed);
    quint8 request[kRequestSize];
    RefDecode(line.constData(), kRequestSize, request);
    for (int attempts = 2; attempts > 0; --attempts) {
        QByteArray r;
        if (!ch.Write(line) || !ch.IsOpen() || !ch.ReadExact(kReplyLineSize, r))
            continue;
        quint8 f[kReplyFrameSize];
        RefDecode(r.constData(), kReplyFrameSize, f);
        if (RefSum(f, kReplyFrameSize / 2, seed) != 0)
            continue;
        const bool own = std::memcmp(f, request, kBlockDataOffset) == 0;
        bool shaped = f[kOpcodeOffset] == request[kOpcodeOffset] &&
                      f[kOpcodeOffset + 1] == request[kOpcodeOffset + 1];
        for (int i = kAddressOffset + kAddressSize; i < kBlockDataOffset; ++i)
            shaped = shaped && f[i] == 0;
        if (own || shaped)
            ch.echo.Require();
        if (!own && ch.echo.Required())
            continue;
        std::memcpy(image.data() + block * kBlockDataSize, f + kBlockDataOffset, kBlockDataSize);
        return true;
    }
    return false;
}

bool RefReadImage(CScriptChannel& ch, quint16 device, quint16 loader, CParamDravo& dev,
                  CParamDravo& work, int& index, const SensorCatalog& sensors)
{
    for (int block = 0; block < CParamDravo::BlockCount; ++block)
        if (!RefReadBlock(ch, SeedOf(device, loader), block, dev))
            return false;
    work = dev;
    index = FindSensor(sensors, dev);
    return true;
}

bool RefWriteImage(IDeviceChannel& ch, quint16& device, quint16& loader, const CParamDravo& work,
                   QStringList& messages)
{
    int attempts = 2;
    for (int block = 0; block < CParamDravo::BlockCount; ++block) {
        const int address = block * kBlockDataSize;
        const QByteArray line =
            RefWriteLine(quint32(address), work.data() + address, SeedOf(device, loader));
        for (;;) {
            QByteArray first, rest;
            if (ch.Write(line) && ch.IsOpen() && ch.ReadExact(kAckSize, first)) {
                if (first[0] == kAck)
                    break;
                if (ch.IsOpen() && ch.ReadExact(kRejectionRestSize, rest)) {
                    const QByteArray r = first + rest;
                    device = quint16(quint8(r[0]) << 8 | quint8(r[1]));
                    loader = quint16(quint8(r[2]) << 8 | quint8(r[3]));
                    messages << DeviceOpsText::WriteRejected(device, loader);
                    return false;
                }
            }
            if (--attempts == 0)
                return false;
        }
    }
    return true;
}

} // namespace FuzzEntries
