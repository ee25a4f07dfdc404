#pragma once

#include "SimConfig.h"

#include "link/FrameCodec.h"

#include "model/ParamDravo.h"
#include "model/Result.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <optional>

// The converter's side of the line protocol, without any I/O: characters go
// in one at a time, and a completed request gives the bytes to send back (or
// nothing, when the converter stays silent). The faults of the configuration
// are applied here.
class CSimDevice
{
public:
    static constexpr int kMaxLine = 100;

    CSimDevice(const CSimConfig& config, const CParamDravo& image);

    std::optional<QByteArray> Receive(char c);
    // Forgets a partly received line: the other end has gone away.
    void ResetLine();

    const CParamDravo& Image() const { return m_Image; }
    // The reply that Receive just gave is one of the late ones.
    bool LastReplyLate() const { return m_LastLate; }
    // Writes the image to the --save file, if there is one.
    CResult Save() const;

private:
    std::optional<QByteArray> HandleLine(const QByteArray& line);
    std::optional<QByteArray> HandleVersions();
    std::optional<QByteArray> HandleRead(const FrameCodec::Request& request);
    std::optional<QByteArray> HandleWrite(const FrameCodec::Request& request);
    QByteArray WithGarbage(QByteArray reply);
    void Log(const QString& text) const;

    CSimConfig m_Config;
    CParamDravo m_Image;
    QByteArray m_Line;
    bool m_Overflow = false;
    qint64 m_Requests = 0;
    qint64 m_Reads = 0;
    bool m_LastLate = false;
    QRandomGenerator m_Random{1};
};
