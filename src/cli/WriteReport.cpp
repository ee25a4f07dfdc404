#include "WriteReport.h"

#include "CheckText.h"
#include "CliContext.h"

namespace WriteReport {

int Status(const SafeWrite::Result& r)
{
    if (r.Ok())
        return ExitOk;
    return r.outcome == SafeWrite::Outcome::Refused ? ExitCheck : ExitDevice;
}

int Report(CliContext& ctx, const SafeWrite::Result& r)
{
    const int status = Status(r);
    if (r.Ok())
        return status;
    const SafeWrite::OutcomeText text = SafeWrite::Describe(r);
    if (r.outcome == SafeWrite::Outcome::Refused)
        return ctx.Refuse(status, CheckText::ForCommand(r.check, r.written));
    return ctx.Fail(status, text.details.isEmpty()
                                ? text.message
                                : text.message + QLatin1Char(' ') + text.details);
}

void AddJson(QJsonObject& o, const CliContext& ctx, const SafeWrite::Result& r)
{
    using Outcome = SafeWrite::Outcome;
    QJsonValue verified = QJsonValue::Null;
    if (r.outcome == Outcome::Proved)
        verified = true;
    else if (r.outcome == Outcome::ReadBackFailed || r.outcome == Outcome::Differs)
        verified = false;
    o.insert(QStringLiteral("verified"), verified);
    o.insert(QStringLiteral("blocksWritten"), r.blocksWritten);
    if (!r.Ok()) {
        o.insert(QStringLiteral("error"), ctx.lastError);
        o.insert(QStringLiteral("status"), Status(r));
    }
}

} // namespace WriteReport
