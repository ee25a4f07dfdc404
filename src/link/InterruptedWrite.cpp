#include "InterruptedWrite.h"

#include "model/ParamDravo.h"

#include <QCoreApplication>

QString CInterruptedWrite::TimeText() const
{
    return intent.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString CInterruptedWrite::Text() const
{
    return QCoreApplication::translate(
               "InterruptedWrite",
               "Запись в прибор %1, начатая %2 на станции %3, была прервана: записано блоков %4 "
               "из %5. Прибор хранит часть новых настроек и часть прежних.")
        .arg(intent.unit, TimeText(), intent.station)
        .arg(blocksWritten)
        .arg(CParamDravo::BlockCount);
}

QString CInterruptedWrite::CommandLineText(const QString& port) const
{
    const QString finish = QStringLiteral("dravo-cli resume --port %1").arg(port);
    if (!Restorable())
        return QCoreApplication::translate("InterruptedWrite",
                                           "Внимание: %1 Дописать её: %2.")
            .arg(Text(), finish);
    return QCoreApplication::translate("InterruptedWrite",
                                       "Внимание: %1 Дописать её: %2; вернуть прежние: %2 "
                                       "--restore.")
        .arg(Text(), finish);
}
