#include "ProvisionPhase.h"

#include <QCoreApplication>

QString ProvisionPhaseText(ProvisionPhase phase)
{
    switch (phase) {
    case ProvisionPhase::Connecting:
        return QCoreApplication::translate("ProvisionUnit", "подключение");
    case ProvisionPhase::Reading:
        return QCoreApplication::translate("ProvisionUnit", "чтение");
    case ProvisionPhase::Identifying:
        return QCoreApplication::translate("ProvisionUnit", "сверка прибора");
    case ProvisionPhase::Writing:
        return QCoreApplication::translate("ProvisionUnit", "запись");
    case ProvisionPhase::Proving:
        return QCoreApplication::translate("ProvisionUnit", "контрольное чтение");
    }
    return QString();
}
