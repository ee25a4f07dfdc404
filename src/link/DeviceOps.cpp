#include "DeviceOps.h"

#include "DeviceChannel.h"
#include "FrameCodec.h"
#include "ReplyEcho.h"

#include "model/ParamDravo.h"
#include "model/ProgressSink.h"

#include <QCoreApplication>

#include <cstring>

using namespace Protocol;

namespace DeviceOpsText {
QString ReadingVersions()
{
    return QCoreApplication::translate("DeviceOps", "Чтение версий прибора и загрузчика...");
}
QString ReadingImage()
{
    return QCoreApplication::translate("DeviceOps", "Чтение образа EEPROM прибора...");
}
QString WritingImage()
{
    return QCoreApplication::translate("DeviceOps", "Запись образа EEPROM прибора...");
}
QString WriteRejected(int deviceVersion, int loaderVersion)
{
    return QCoreApplication::translate(
               "DeviceOps", "Ошибка записи параметров!\nВерсия прибора: %1. Версия загрузчика: %2.")
        .arg(deviceVersion)
        .arg(loaderVersion);
}
} // namespace DeviceOpsText

namespace {

// One request and its reply of an exact size.
bool Exchange(IDeviceChannel& channel, const QByteArray& line, int replySize, QByteArray& reply)
{
    return channel.Write(line) && channel.IsOpen() && channel.ReadExact(replySize, reply);
}

} // namespace

bool ReadVersions(IDeviceChannel& channel, quint16& deviceVersion, quint16& loaderVersion,
                  CProgressSink* progress)
{
    CProgressScope scope(progress, DeviceOpsText::ReadingVersions(), 0, 100);
    const QByteArray line = FrameCodec::BuildVersionsRequest();
    scope.SetPos(10);

    bool ok = false;
    if (channel.Write(line)) {
        scope.SetPos(40);
        QByteArray reply;
        if (channel.IsOpen() && channel.ReadExact(kVersionsReplySize, reply)) {
            FrameCodec::ParseVersions(reply, deviceVersion, loaderVersion);
            ok = true;
        }
    }
    scope.SetPos(100);
    return ok;
}

namespace {

// Whether a reply whose sum checks belongs to the request `request` (its
// frame). The sum does not cover the address, so a late reply to another
// block would pass it: a reply that echoes a read request must echo this
// one, and once the converter has echoed, every reply must. A converter
// that puts something else before the block's bytes is taken at its word.
bool ReplyBelongs(CReplyEcho& echo, const quint8* request, const quint8* reply)
{
    if (std::memcmp(reply, request, kBlockDataOffset) == 0) {
        echo.Require();
        return true;
    }
    // The echo of another read request: the opcode, any address, the rest zero.
    bool echoShaped = std::memcmp(reply + kOpcodeOffset, request + kOpcodeOffset, 2) == 0;
    for (int i = kAddressOffset + kAddressSize; echoShaped && i < kBlockDataOffset; ++i)
        echoShaped = reply[i] == request[i];
    if (echoShaped)
        echo.Require();
    return !echo.Required();
}

} // namespace

bool ReadBlock(IDeviceChannel& channel, quint16 deviceVersion, quint16 loaderVersion, int index,
               CParamDravo& image, CReplyEcho& echo)
{
    const quint32 address = quint32(index * CParamDravo::BlockSize);
    const quint32 seed = FrameCodec::Seed(deviceVersion, loaderVersion);
    const QByteArray line = FrameCodec::BuildReadRequest(address, seed);
    quint8 request[kRequestSize];
    FrameCodec::DecodeFrame(line.constData(), 2 * kRequestSize, request);
    for (int attempts = 2; attempts > 0; --attempts) {
        QByteArray reply;
        if (!Exchange(channel, line, kReplyLineSize, reply))
            continue;
        quint8 frame[kReplyFrameSize];
        FrameCodec::DecodeFrame(reply.constData(), kReplyLineSize - 1, frame);
        if (!FrameCodec::CheckFrame(frame, kReplyFrameSize, seed) ||
            !ReplyBelongs(echo, request, frame))
            continue;
        std::memcpy(image.data() + address, frame + kBlockDataOffset, kBlockDataSize);
        return true;
    }
    return false;
}

bool ReadImage(IDeviceChannel& channel, quint16 deviceVersion, quint16 loaderVersion,
               CParamDravo& device, CParamDravo& work, int& sensorIndex,
               const SensorCatalog& sensors, CProgressSink* progress, CReplyEcho* echo)
{
    CProgressScope scope(progress, DeviceOpsText::ReadingImage(), 0, CParamDravo::BlockCount);
    CReplyEcho learnt;
    CReplyEcho& rule = echo ? *echo : learnt;
    for (int index = 0; index < CParamDravo::BlockCount; ++index) {
        if (!ReadBlock(channel, deviceVersion, loaderVersion, index, device, rule))
            return false;
        scope.SetPos(index + 1);
    }
    work = device;
    sensorIndex = FindSensor(sensors, device);
    return true;
}

CResultOf<int> WriteImage(IDeviceChannel& channel, quint16& deviceVersion, quint16& loaderVersion,
                          const CParamDravo& work, CProgressSink* progress)
{
    CProgressScope scope(progress, DeviceOpsText::WritingImage(), 0, CParamDravo::BlockCount);
    // Once for the whole image, unlike the read's two attempts a block.
    int attempts = 2;
    for (int index = 0; index < CParamDravo::BlockCount; ++index) {
        const quint32 address = quint32(index * CParamDravo::BlockSize);
        // The seed is taken afresh: a rejection may have changed the versions.
        const QByteArray line = FrameCodec::BuildWriteRequest(
            address, work.data() + address, FrameCodec::Seed(deviceVersion, loaderVersion));
        for (;;) {
            QByteArray first;
            if (Exchange(channel, line, kAckSize, first)) {
                if (first.at(0) == kAck)
                    break;
                QByteArray rest;
                if (channel.IsOpen() && channel.ReadExact(kRejectionRestSize, rest)) {
                    FrameCodec::ParseVersions(first + rest, deviceVersion, loaderVersion);
                    return {index, CResult::Failed(
                                       DeviceOpsText::WriteRejected(deviceVersion, loaderVersion))};
                }
            }
            if (--attempts == 0)
                return {index, CResult::Failed()};
        }
        scope.SetPos(index + 1);
    }
    return CParamDravo::BlockCount;
}
