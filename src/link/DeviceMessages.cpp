#include "DeviceMessages.h"

#include <QCoreApplication>
#include <QStringList>

namespace DeviceMessages {

QString AppCaption()
{
    // The context and the source text together are the lookup key: changing either loses the
    // existing translation, and the Russian text is then shown as it stands.
    return QCoreApplication::translate("DeviceMessages", "Конфигуратор Dravo");
}

QString OpenFailed()
{
    return QCoreApplication::translate(
        "DeviceMessages",
        "Ошибка открытия порта!\nПорт либо неисправен, либо занят другим приложением.");
}

bool OpenFailedAsFaultyOrBusy(const PortStatus& status)
{
    switch (status.state) {
    case PortState::Failed:
        // A network port that failed has a reason of its own (an address
        // that is no URL, the library's error): neither faulty nor busy.
        return !status.network;
    case PortState::Busy:
    case PortState::Unknown:
    case PortState::Free:
    case PortState::Answered:
    case PortState::Silent:
        return true;
    default:
        return false;
    }
}

QString OpenFailed(const PortStatus& status)
{
    if (OpenFailedAsFaultyOrBusy(status))
        return OpenFailed();
    return QCoreApplication::translate("DeviceMessages", "Ошибка открытия порта!\n%1")
        .arg(PortStatusText::Sentence(status));
}

QString NoPortChosen()
{
    return QCoreApplication::translate(
        "DeviceMessages", "Не выбран порт: список портов пуст.\nПодключите адаптер прибора и "
                          "нажмите \"Повторить поиск\" (F5); порты системы перечисляет "
                          "dravo-cli ports.");
}

QString VersionsFailed()
{
    // Adjacent literals join into one string before the lookup, so the list of causes is
    // translated as a whole.
    return QCoreApplication::translate(
        "DeviceMessages", "Ошибка чтения версий прибора и загрузчика.\nВозможные причины:\n"
                          "- неисправен или не открыт порт,\n- не подключен прибор,\n"
                          "- прибор подключен к другому порту,\n- прибор неисправен.");
}

QString ImageReadFailed()
{
    return QCoreApplication::translate("DeviceMessages",
                                       "Ошибка чтения образа EEPROM прибора.\nВозможные причины:\n"
                                       "- неисправен или не открыт порт,\n- не подключен прибор,\n"
                                       "- прибор неисправен.");
}

// Suits a WriteImage failure that brings no message of its own; a rejection brings one with the
// versions. It does not say that nothing was written, since blocks acknowledged before the failure
// have already been sent.
QString ImageWriteFailed()
{
    return QCoreApplication::translate("DeviceMessages",
                                       "Ошибка записи образа EEPROM прибора.\nВозможные причины:\n"
                                       "- неисправен или не открыт порт,\n- не подключен прибор,\n"
                                       "- прибор неисправен.");
}

QString Written()
{
    return QCoreApplication::translate("DeviceMessages", "Новые настройки записаны в прибор.");
}

QString NothingWritten()
{
    return QCoreApplication::translate("DeviceMessages", "Ничего не записано.");
}

QString OtherConverterQuestion(const QString& port, const QString& readUnit,
                               const QString& foundUnit, int deviceVersion, int loaderVersion)
{
    // Equal fingerprints mean the same unit with other versions, so this text has four markers and
    // names the unit once.
    if (readUnit == foundUnit)
        return QCoreApplication::translate(
                   "DeviceMessages",
                   "К порту %1 подключен тот же прибор %2, но с другой прошивкой\n(версия "
                   "прибора: %3, версия загрузчика: %4).\n\nЗаписать в него настройки, "
                   "прочитанные до смены прошивки, сохранив его собственные данные прибора?")
            .arg(port, foundUnit, QString::number(deviceVersion), QString::number(loaderVersion));
    // One arg call with all the strings fills the markers in a single pass, so a percent sign in a
    // port name is not taken for a marker. This form takes only strings, hence QString::number.
    return QCoreApplication::translate(
               "DeviceMessages",
               "К порту %1 теперь подключен другой прибор %2, а не прочитанный %3\n(версия "
               "прибора: %4, версия загрузчика: %5).\n\nЗаписать эти настройки в него, "
               "сохранив его собственные данные прибора?")
        .arg(port, foundUnit, readUnit, QString::number(deviceVersion),
             QString::number(loaderVersion));
}

QString OtherConverterRefused(const QString& port, const QString& readUnit,
                              const QString& foundUnit, int deviceVersion, int loaderVersion)
{
    if (readUnit == foundUnit)
        return QCoreApplication::translate(
                   "DeviceMessages",
                   "К порту %1 подключен тот же прибор %2, но с другой прошивкой (версия прибора: "
                   "%3, версия загрузчика: %4): прочитанный образ относится к прежней. Ничего не "
                   "записано.")
            .arg(port, foundUnit, QString::number(deviceVersion), QString::number(loaderVersion));
    // Markers go by argument position, not by their order in the text: %3 is readUnit although it
    // stands last.
    return QCoreApplication::translate(
               "DeviceMessages", "К порту %1 подключен другой прибор %2 (версия прибора: %4, "
                                 "версия загрузчика: %5), не тот, что был прочитан (%3). Ничего "
                                 "не записано.")
        .arg(port, foundUnit, readUnit, QString::number(deviceVersion),
             QString::number(loaderVersion));
}

QString ConverterChangedAgain(const QString& port)
{
    return QCoreApplication::translate(
               "DeviceMessages",
               "Прибор на порту %1 сменился ещё раз, пока шёл вопрос. Ничего не записано.")
        .arg(port);
}

QString ReadBackFailed()
{
    return QCoreApplication::translate(
        "DeviceMessages", "Образ записан, но прочитать его из прибора для проверки не удалось.\n"
                          "Неизвестно, какие настройки теперь в приборе.\n"
                          "Проверьте подключение и повторите запись.");
}

QString ReadBackDiffers(const QList<int>& offsets)
{
    QStringList shown;
    // At most eight offsets are listed, to keep the message short.
    for (int i = 0; i < offsets.size() && i < 8; ++i)
        shown << QString::number(offsets[i]);
    // Ten offsets 0 to 9 give "0, 1, 2, 3, 4, 5, 6, 7, ..."; exactly eight give no dots.
    if (offsets.size() > 8)
        shown << QStringLiteral("...");
    return QCoreApplication::translate(
               "DeviceMessages",
               "Прибор содержит не те значения, что были записаны\n"
               "(отличаются байты: %1).\n"
               "Настройки в приборе неверны. Повторите запись; если ошибка повторится, "
               "прибор неисправен.")
        .arg(shown.join(QStringLiteral(", ")));
}

} // namespace DeviceMessages
