#include "WriteOutcome.h"

#include "DeviceMessages.h"
#include "model/ConverterIdentity.h"

#include <QCoreApplication>
#include <QStringList>

namespace SafeWrite {

bool Result::Sent() const
{
    switch (outcome) {
    case Outcome::Refused:
    case Outcome::Interrupted:
    case Outcome::Other:
    case Outcome::Absent:
        return false;
    default:
        return true;
    }
}

bool Result::Partial() const
{
    return (outcome == Outcome::Rejected || outcome == Outcome::LineFailed) && blocksWritten > 0 &&
           blocksWritten < CParamDravo::BlockCount;
}

QString InterruptedText()
{
    return QCoreApplication::translate(
        "SafeWrite", "Запись прервана до её начала: в прибор ничего не записано.");
}

QString PartialText(int blocksWritten)
{
    return QCoreApplication::translate("SafeWrite",
                                       "Записано блоков: %1 из %2; настройки в приборе теперь "
                                       "неполные, повторите запись.")
        .arg(blocksWritten)
        .arg(CParamDravo::BlockCount);
}

namespace {

QString FaultText(IDeviceChannel::LineFault fault)
{
    using Fault = IDeviceChannel::LineFault;
    switch (fault) {
    case Fault::Gone:
        return QCoreApplication::translate("SafeWrite", "Порт исчез: адаптер или прибор отключен.");
    case Fault::Silent:
        return QCoreApplication::translate("SafeWrite", "Прибор перестал отвечать.");
    case Fault::Stalled:
        return QCoreApplication::translate("SafeWrite",
                                           "Адаптер не принимает данные для передачи.");
    case Fault::None:
        break;
    }
    return QString();
}

// What the line saw, and whether anything was written ("Ничего не записано."
// or how many blocks): more than the message's list of possible causes.
QString Details(const Result& r)
{
    QStringList parts;
    if (r.outcome == Outcome::Absent && r.openStatus.state != PortState::Free &&
        r.openStatus.state != PortState::Unknown && r.fault != IDeviceChannel::LineFault::Gone)
        parts << PortStatusText::Sentence(r.openStatus);
    // A port that went away with a reason of its own (a server that closed
    // the connection) says that instead of what the line alone saw.
    if (r.lost)
        parts << PortStatusText::Reason(r.lostStatus);
    else if (const QString fault = FaultText(r.fault); !fault.isEmpty())
        parts << fault;
    if (!r.Sent() || r.blocksWritten == 0)
        parts << DeviceMessages::NothingWritten();
    else if (r.blocksWritten < CParamDravo::BlockCount)
        parts << PartialText(r.blocksWritten);
    return parts.join(QLatin1Char(' '));
}

} // namespace

OutcomeText Describe(const Result& r)
{
    using Kind = CReporter::Kind;
    switch (r.outcome) {
    case Outcome::Proved:
    case Outcome::Unchecked:
        return {DeviceMessages::Written(), QString(), Kind::Information};
    case Outcome::Refused:
        return {r.check.text, DeviceMessages::NothingWritten(), Kind::Warning};
    case Outcome::Interrupted:
        return {InterruptedText(), QString(), Kind::Warning};
    case Outcome::Other:
        return {DeviceMessages::OtherConverterRefused(r.found.port, r.readUnit,
                                                      UnitFingerprint(r.found.device),
                                                      r.found.deviceVersion, r.found.loaderVersion),
                QString(), Kind::Error};
    case Outcome::Rejected:
        return {r.refusal, Details(r), Kind::Error};
    case Outcome::Absent:
    case Outcome::LineFailed:
        return {DeviceMessages::ImageWriteFailed(), Details(r), Kind::Error};
    case Outcome::ReadBackFailed:
        return {DeviceMessages::ReadBackFailed(), Details(r), Kind::Error};
    case Outcome::Differs:
        return {DeviceMessages::ReadBackDiffers(r.differ), Details(r), Kind::Error};
    }
    return {};
}

} // namespace SafeWrite
