#include "DeviceMessages.h"

namespace DeviceMessages {

QString AppCaption()
{
    return QStringLiteral("Конфигуратор Dravo");
}

QString OpenFailed()
{
    return QStringLiteral(
        "Ошибка открытия порта!\nПорт либо неисправен, либо занят другим приложением.");
}

QString VersionsFailed()
{
    return QStringLiteral("Ошибка чтения версий прибора и загрузчика.\nВозможные причины:\n"
                          "- неисправен или не открыт порт,\n- не подключен прибор,\n"
                          "- прибор подключен к другому порту,\n- прибор неисправен.");
}

QString ImageReadFailed()
{
    return QStringLiteral("Ошибка чтения образа EEPROM прибора.\nВозможные причины:\n"
                          "- неисправен или не открыт порт,\n- не подключен прибор,\n"
                          "- прибор неисправен.");
}

QString ImageWriteFailed()
{
    return QStringLiteral("Ошибка записи образа EEPROM прибора.\nВозможные причины:\n"
                          "- неисправен или не открыт порт,\n- не подключен прибор,\n"
                          "- прибор неисправен.");
}

QString Written()
{
    return QStringLiteral("Новые настройки записаны в прибор.");
}

} // namespace DeviceMessages
