#pragma once

#include "model/ParamDravo.h"

#include "link/Port.h"

#include <QCoreApplication>
#include <QString>

#include <memory>

class CSessionProgress;

struct CliContext;

// One converter as a command sees it: the port opened with the 500 ms read
// time-out, the versions read, and (after Read) the image in both copies.
class CConverterSession
{
    Q_DECLARE_TR_FUNCTIONS(CConverterSession)

public:
    explicit CConverterSession(CliContext& ctx);
    ~CConverterSession();

    // Opens the port and reads the versions. On failure the message has been
    // printed and the exit status is in `status`.
    bool Connect(const QString& portName, int& status);
    bool Read(int& status);
    // Writes `work` through the core's road (the converter's own bytes
    // merged, its rules checked) and, unless told not to, reads it back.
    // `m_ParamWork` becomes what was sent; `m_Verified` stays -1 when skipped.
    bool Write(const CParamDravo& work, bool verify, int& status);

    CPort m_Port;
    quint16 m_DeviceVersion = 0;
    quint16 m_LoaderVersion = 0;
    CParamDravo m_ParamDevice;
    CParamDravo m_ParamWork;
    // null (not checked), true or false
    int m_Verified = -1;

private:
    // `message`, and why, when the port is gone under the exchange (a server
    // that closed the connection).
    QString WithLoss(const QString& message) const;

    CliContext& m_Ctx;
    // The live line on a terminal; null elsewhere.
    std::unique_ptr<CSessionProgress> m_Progress;
};
