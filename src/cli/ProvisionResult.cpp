#include "ProvisionResult.h"

#include <QCoreApplication>

QString ProvisionResultKey(ProvisionResult result)
{
    switch (result) {
    case ProvisionResult::Ok:
        return QStringLiteral("ok");
    case ProvisionResult::Unverified:
        return QStringLiteral("written, not verified");
    case ProvisionResult::CheckFailed:
        return QStringLiteral("check failed");
    case ProvisionResult::ReadFailed:
        return QStringLiteral("read failed");
    case ProvisionResult::WriteFailed:
        return QStringLiteral("write failed");
    case ProvisionResult::ProofFailed:
        return QStringLiteral("proof failed");
    case ProvisionResult::Rejected:
        return QStringLiteral("rejected");
    case ProvisionResult::Interrupted:
        return QStringLiteral("interrupted");
    case ProvisionResult::NoAnswer:
        return QStringLiteral("no answer");
    case ProvisionResult::NotOpened:
        return QStringLiteral("not opened");
    }
    return QString();
}

QString ProvisionResultText(ProvisionResult result)
{
    switch (result) {
    case ProvisionResult::Ok:
        return QCoreApplication::translate("ProvisionUnit", "готово");
    case ProvisionResult::Unverified:
        return QCoreApplication::translate("ProvisionUnit", "записан без контрольного чтения");
    case ProvisionResult::CheckFailed:
        return QCoreApplication::translate("ProvisionUnit", "проверка не пройдена, не записан");
    case ProvisionResult::ReadFailed:
        return QCoreApplication::translate("ProvisionUnit", "не прочитан, не записан");
    case ProvisionResult::WriteFailed:
        return QCoreApplication::translate("ProvisionUnit", "ошибка записи");
    case ProvisionResult::ProofFailed:
        return QCoreApplication::translate("ProvisionUnit", "запись не подтверждена");
    case ProvisionResult::Rejected:
        return QCoreApplication::translate("ProvisionUnit", "запись отклонена прибором");
    case ProvisionResult::Interrupted:
        return QCoreApplication::translate("ProvisionUnit", "прерван, ничего не записано");
    case ProvisionResult::NoAnswer:
        return QCoreApplication::translate("ProvisionUnit", "прибор не ответил, не записан");
    case ProvisionResult::NotOpened:
        return QCoreApplication::translate("ProvisionUnit", "порт не открыт, не записан");
    }
    return QString();
}

ProvisionResult ProvisionResultOf(const SafeWrite::Result& r)
{
    using Outcome = SafeWrite::Outcome;
    switch (r.outcome) {
    case Outcome::Proved:
        return ProvisionResult::Ok;
    case Outcome::Unchecked:
        return ProvisionResult::Unverified;
    case Outcome::Refused:
        return ProvisionResult::CheckFailed;
    case Outcome::Interrupted:
        return ProvisionResult::Interrupted;
    case Outcome::Rejected:
        return ProvisionResult::Rejected;
    case Outcome::Other:
    case Outcome::Absent:
    case Outcome::LineFailed:
        return ProvisionResult::WriteFailed;
    case Outcome::ReadBackFailed:
    case Outcome::Differs:
        return ProvisionResult::ProofFailed;
    }
    return ProvisionResult::WriteFailed;
}
