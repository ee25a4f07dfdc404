#include "CommandSession.h"

#include "CliContext.h"
#include "CommandOutput.h"
#include "WriteReport.h"

#include "ImageReport.h"
#include "ProvisionPhase.h"
#include "SessionProgress.h"
#include "link/DeviceMessages.h"
#include "link/StopSignals.h"
#include "model/ParamRules.h"

#include <QCoreApplication>

CCommandSession::CCommandSession(CliContext& ctx) : m_Ctx(ctx), m_Session(m_Port, ctx.store.get())
{
}

CCommandSession::~CCommandSession() = default;

int CCommandSession::Failed(const CResult& result)
{
    const SafeWrite::OutcomeText text = DescribeReadFailure(m_Session.Failure());
    return m_Ctx.Fail(ExitDevice, text.details.isEmpty()
                                      ? result.Message()
                                      : result.Message() + QLatin1Char(' ') + text.details);
}

int CCommandSession::Connect(const QString& portName)
{
    if (portName.isEmpty())
        return m_Ctx.Fail(
            ExitUsage, QCoreApplication::translate("CommandSession", "Не задан порт (--port P)."));
    if (m_Ctx.errIsTerminal) {
        m_Progress = std::make_unique<CSessionProgress>(m_Ctx, portName);
        m_Progress->Show(ProvisionPhaseText(ProvisionPhase::Connecting));
    }
    if (const CResult connected = m_Session.Connect(portName, m_Progress.get()); !connected) {
        if (m_Progress)
            m_Progress->End();
        return Failed(connected);
    }
    return ExitOk;
}

int CCommandSession::Read(const QString& portName)
{
    if (const int status = Connect(portName); status != ExitOk)
        return status;
    const CResult read = m_Session.ReadImage(m_Progress.get());
    if (m_Progress)
        m_Progress->End();
    for (const CResult& warning : m_Session.TakeWarnings())
        warning.ShowTo(m_Ctx.reporter);
    if (!read)
        return Failed(read);
    for (const CResult& note : m_Session.TakeNotes())
        note.ShowTo(m_Ctx.reporter);
    // The command goes on as it would: the warning says what the converter holds.
    if (const auto& interrupted = m_Session.Interrupted())
        m_Ctx.err << OneLine(interrupted->CommandLineText(portName)) << Qt::endl;
    return ExitOk;
}

SafeWrite::Result CCommandSession::Write(const CParamDravo& work, bool verify)
{
    CConverterSession::WriteOptions options;
    options.sensors = m_Ctx.sensors;
    options.verify = verify;
    // A second Ctrl-C names this port in the command that finishes the write.
    StopSignals::PrepareNote(Converter().port);
    const SafeWrite::Result r = m_Session.Write(work, options, m_Progress.get());
    if (r.check.ClearBand())
        m_Ctx.err << OneLine(r.check.text) << Qt::endl;
    for (const CResult& warning : m_Session.TakeWarnings())
        warning.ShowTo(m_Ctx.reporter);
    return r;
}

int CCommandSession::WriteAndReport(const CParamDravo& work, bool verify)
{
    const CParamDravo before = Converter().device;
    const std::optional<CInterruptedWrite> interrupted = Interrupted();
    const SafeWrite::Result r = Write(work, verify);
    const int status = WriteReport::Report(m_Ctx, r);
    // What was sent; before anything was, the image as it would have been.
    CParamDravo shown = work;
    MergeDeviceData(shown, before);
    if (r.Sent())
        shown = r.written;
    if (m_Ctx.json) {
        QJsonObject o = CommandOutput::ConverterJson(m_Ctx, Converter(), shown, interrupted);
        WriteReport::AddJson(o, m_Ctx, r);
        if (r.Ok())
            o.insert(QStringLiteral("changes"),
                     ImageReport::ChangeJson(before, shown, m_Ctx.sensors));
        CommandOutput::PrintJson(m_Ctx, o);
    } else if (r.Ok()) {
        CommandOutput::PrintChanges(m_Ctx, before, shown);
        m_Ctx.out << DeviceMessages::Written()
                  << (r.outcome == SafeWrite::Outcome::Proved
                          ? QCoreApplication::translate("ConfigCommands", " Проверено чтением.")
                          : QString())
                  << Qt::endl;
    }
    return status;
}

int CCommandSession::WriteChanges(const CParamDravo& work, bool verify)
{
    const CParamDravo& held = Converter().device;
    CParamDravo sent = work;
    MergeDeviceData(sent, held);
    if (ParamRules::BandTooSmall(sent.PeakFilterBand(), sent.RangeLow(), sent.RangeHigh()))
        sent.SetPeakFilterBand(0.0f);
    if (sent != held)
        return WriteAndReport(work, verify);
    if (m_Ctx.json) {
        QJsonObject o = CommandOutput::ConverterJson(m_Ctx, Converter(), held, Interrupted());
        o.insert(QStringLiteral("verified"), QJsonValue::Null);
        o.insert(QStringLiteral("blocksWritten"), 0);
        o.insert(QStringLiteral("changes"), ImageReport::ChangeJson(held, held, m_Ctx.sensors));
        CommandOutput::PrintJson(m_Ctx, o);
    } else {
        CommandOutput::PrintChanges(m_Ctx, held, held);
        m_Ctx.out << QCoreApplication::translate("CommandSession",
                                                 "Прибор уже хранит эти значения: ничего не "
                                                 "записано.")
                  << Qt::endl;
    }
    return ExitOk;
}
