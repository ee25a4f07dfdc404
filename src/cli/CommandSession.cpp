#include "CommandSession.h"

#include "CliContext.h"
#include "ProvisionPhase.h"
#include "SessionProgress.h"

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
    for (const CResult& warning : m_Session.TakeWarnings())
        warning.ShowTo(m_Ctx.reporter);
    return read ? ExitOk : Failed(read);
}

SafeWrite::Result CCommandSession::Write(const CParamDravo& work, bool verify)
{
    CConverterSession::WriteOptions options;
    options.sensors = m_Ctx.sensors;
    options.verify = verify;
    const SafeWrite::Result r = m_Session.Write(work, options, m_Progress.get());
    if (r.check.ClearBand())
        m_Ctx.err << OneLine(r.check.text) << Qt::endl;
    for (const CResult& warning : m_Session.TakeWarnings())
        warning.ShowTo(m_Ctx.reporter);
    return r;
}
