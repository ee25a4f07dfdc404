#pragma once

#include "link/ConverterSession.h"
#include "link/Port.h"
#include "link/WriteOutcome.h"

#include <QString>

#include <memory>

class CSessionProgress;
struct CliContext;

// One converter as a command meets it: the core's converter session on the
// command's own port, the live line on a terminal, and every failure
// printed once with its exit status.
class CCommandSession
{
public:
    explicit CCommandSession(CliContext& ctx);
    ~CCommandSession();

    // Opens the port and reads the versions: ExitOk, or the failure's
    // status after its message.
    int Connect(const QString& portName);
    // Connect, then the image (a copy kept).
    int Read(const QString& portName);
    // `work` through the core's road (the converter's own bytes merged, its
    // rules checked) and, unless told not to, read back.
    SafeWrite::Result Write(const CParamDravo& work, bool verify);
    // The same, then what it did: the fields changed and that the settings
    // are written, or the failure (with --json, one object); the exit status.
    int WriteAndReport(const CParamDravo& work, bool verify);
    // For a change of fields: where the converter holds the values already
    // (its own bytes merged, a band too small switched off, as a write
    // would), nothing is written and the command says so; else WriteAndReport.
    int WriteChanges(const CParamDravo& work, bool verify);

    // A write to this converter that did not end, found by Read.
    const std::optional<CInterruptedWrite>& Interrupted() const
    {
        return m_Session.Interrupted();
    }

    // The converter as read (after a proved write, as it holds the image now).
    const CReadConverter& Converter() const { return m_Session.Converter(); }

private:
    int Failed(const CResult& result);

    CliContext& m_Ctx;
    CPort m_Port;
    CConverterSession m_Session;
    // The live line on a terminal; null elsewhere.
    std::unique_ptr<CSessionProgress> m_Progress;
};
