#include "PortStatus.h"

#include <QCoreApplication>

bool IsModemManager(const PortHolder& holder)
{
    return holder.name.compare(QLatin1String("ModemManager"), Qt::CaseInsensitive) == 0;
}

namespace PortStatusText {

QString Short(const PortStatus& status)
{
    switch (status.state) {
    case PortState::Unknown:
        return QCoreApplication::translate("PortStatus", "не проверен");
    case PortState::Free:
        return QCoreApplication::translate("PortStatus", "свободен");
    case PortState::Answered:
        return QCoreApplication::translate("PortStatus", "прибор ответил");
    case PortState::Silent:
        if (status.network)
            return QCoreApplication::translate("PortStatus", "соединение есть, прибор не отвечает");
        return QCoreApplication::translate("PortStatus", "открыт, прибор не отвечает");
    case PortState::Busy:
        if (status.network)
            return QCoreApplication::translate("PortStatus",
                                               "занят: у сервера уже есть другое соединение");
        if (status.holder.pid > 0)
            return QCoreApplication::translate("PortStatus", "занят программой %1 (pid %2)")
                .arg(status.holder.name.isEmpty() ? QStringLiteral("?") : status.holder.name,
                     QString::number(status.holder.pid));
        if (status.locked)
            return QCoreApplication::translate("PortStatus",
                                               "занят (заблокирован другой программой)");
        if (status.holderHidden)
            return QCoreApplication::translate("PortStatus",
                                               "занят другой программой (Windows не называет её)");
        return QCoreApplication::translate("PortStatus", "занят другой программой");
    case PortState::NoPermission:
        return QCoreApplication::translate("PortStatus", "нет прав на открытие порта");
    case PortState::Vanished:
        return QCoreApplication::translate("PortStatus", "порт исчез");
    case PortState::NotSerial:
        return QCoreApplication::translate("PortStatus",
                                           "не последовательный порт (терминал или консоль)");
    case PortState::Failed:
        return status.systemError.isEmpty()
                   ? QCoreApplication::translate("PortStatus", "ошибка открытия")
                   : QCoreApplication::translate("PortStatus", "ошибка открытия: %1")
                         .arg(status.systemError);
    case PortState::Unresolved:
        return QCoreApplication::translate("PortStatus", "имя сервера не найдено");
    case PortState::Refused:
        return QCoreApplication::translate("PortStatus", "сервер отказал в соединении");
    case PortState::Unreachable:
        return QCoreApplication::translate("PortStatus",
                                           "сервер недоступен: нет маршрута или нет ответа");
    case PortState::LineRefused:
        return status.systemError.isEmpty()
                   ? QCoreApplication::translate("PortStatus", "сервер отказал в настройке линии")
                   : QCoreApplication::translate("PortStatus",
                                                 "сервер отказал в настройке линии: %1")
                         .arg(status.systemError);
    case PortState::Closed:
        return QCoreApplication::translate("PortStatus", "сервер закрыл соединение");
    }
    return QString();
}

QString Hint(const PortStatus& status)
{
    if (status.outOfFiles)
        return QCoreApplication::translate(
            "PortStatus", "Программе не хватило дескрипторов файлов: закройте лишние программы, "
                          "поднимите предел (ulimit -n) или уменьшите --jobs.");
    switch (status.state) {
    case PortState::NoPermission:
        return QCoreApplication::translate(
            "PortStatus", "Добавьте пользователя в группу dialout: "
                          "sudo usermod -aG dialout $USER, затем войдите в систему заново.");
    case PortState::Busy:
        if (status.network)
            return QCoreApplication::translate(
                "PortStatus", "Закройте другое соединение с этим портом сервера (другая "
                              "программа или рабочее место) и повторите поиск.");
        if (IsModemManager(status.holder) || (status.holder.pid == 0 && status.modemManagerRuns))
            return QCoreApplication::translate(
                "PortStatus", "Порт проверяет ModemManager: подождите несколько секунд. "
                              "Чтобы он не трогал адаптер, добавьте правило udev "
                              "ENV{ID_MM_DEVICE_IGNORE}=\"1\".");
        if (status.holderHidden)
            return QCoreApplication::translate(
                "PortStatus", "Закройте программу, которая может держать порт (терминал, другой "
                              "конфигуратор, программу производителя), и повторите поиск.");
        return QCoreApplication::translate("PortStatus",
                                           "Закройте программу, которая держит порт.");
    case PortState::Silent:
        if (status.network)
            return QCoreApplication::translate(
                "PortStatus", "Проверьте линию за сервером и, для socket://, настройку порта на "
                              "сервере: 9600 бод, 8 бит, без чётности, 2 стоп-бита.");
        return QString();
    case PortState::Unresolved:
        return QCoreApplication::translate(
            "PortStatus", "Проверьте имя сервера в адресе порта или укажите его IP-адрес.");
    case PortState::Refused:
        return QCoreApplication::translate(
            "PortStatus", "Проверьте номер порта и что на сервере запущена служба порта "
                          "(ser2net или служба сервера последовательных портов).");
    case PortState::Unreachable:
        return QCoreApplication::translate(
            "PortStatus", "Проверьте сеть и адрес сервера; для связи медленнее локальной сети "
                          "увеличьте --net-latency.");
    case PortState::LineRefused:
        return QCoreApplication::translate(
            "PortStatus", "Разрешите серверу настройку порта по RFC 2217 или настройте порт на "
                          "сервере (9600 бод, 8 бит, без чётности, 2 стоп-бита) и укажите его "
                          "как socket://.");
    case PortState::Closed:
        return QCoreApplication::translate(
            "PortStatus", "Сервер закрыл соединение: возможно, он перезапущен или порт отдан "
                          "другому соединению.");
    default:
        return QString();
    }
}

QString Sentence(const PortStatus& status)
{
    switch (status.state) {
    case PortState::Unknown:
        return QCoreApplication::translate("PortStatus", "Порт не проверен.");
    case PortState::Free:
        return QCoreApplication::translate("PortStatus", "Порт свободен.");
    case PortState::Answered:
        return QCoreApplication::translate("PortStatus", "Прибор ответил.");
    case PortState::Silent:
        if (status.network)
            return QCoreApplication::translate(
                "PortStatus", "Соединение с сервером есть, но прибор не отвечает.");
        return QCoreApplication::translate("PortStatus", "Порт открыт, но прибор не отвечает.");
    case PortState::Busy:
        if (status.network)
            return QCoreApplication::translate("PortStatus",
                                               "Порт сервера занят другим соединением.");
        if (status.holder.pid > 0)
            return QCoreApplication::translate("PortStatus", "Порт занят программой %1 (pid %2).")
                .arg(status.holder.name.isEmpty() ? QStringLiteral("?") : status.holder.name,
                     QString::number(status.holder.pid));
        if (status.locked)
            return QCoreApplication::translate(
                "PortStatus", "Порт занят: его файл блокировки держит другая программа.");
        if (status.holderHidden)
            return QCoreApplication::translate(
                "PortStatus", "Порт занят другой программой; Windows не называет, какой.");
        return QCoreApplication::translate("PortStatus", "Порт занят другой программой.");
    case PortState::NoPermission:
        return QCoreApplication::translate("PortStatus", "Нет прав на открытие порта.");
    case PortState::Vanished:
        return QCoreApplication::translate("PortStatus", "Порт исчез.");
    case PortState::NotSerial:
        return QCoreApplication::translate("PortStatus",
                                           "Это не последовательный порт, а терминал или консоль.");
    case PortState::Failed:
        return status.systemError.isEmpty()
                   ? QCoreApplication::translate("PortStatus", "Порт не удалось открыть.")
                   : QCoreApplication::translate("PortStatus", "Порт не удалось открыть: %1.")
                         .arg(status.systemError);
    case PortState::Unresolved:
        return QCoreApplication::translate("PortStatus", "Имя сервера не найдено.");
    case PortState::Refused:
        return QCoreApplication::translate("PortStatus", "Сервер отказал в соединении.");
    case PortState::Unreachable:
        return QCoreApplication::translate("PortStatus",
                                           "Сервер недоступен: нет маршрута или нет ответа.");
    case PortState::LineRefused:
        return status.systemError.isEmpty()
                   ? QCoreApplication::translate("PortStatus", "Сервер отказал в настройке линии.")
                   : QCoreApplication::translate("PortStatus",
                                                 "Сервер отказал в настройке линии: %1.")
                         .arg(status.systemError);
    case PortState::Closed:
        return QCoreApplication::translate("PortStatus", "Сервер закрыл соединение.");
    }
    return QString();
}

QString Reason(const PortStatus& status)
{
    QString text = Sentence(status);
    const QString hint = Hint(status);
    if (!hint.isEmpty())
        text += QLatin1Char('\n') + hint;
    return text;
}

QString Key(PortState state)
{
    switch (state) {
    case PortState::Unknown:
        return QStringLiteral("unknown");
    case PortState::Free:
        return QStringLiteral("free");
    case PortState::Answered:
        return QStringLiteral("answered");
    case PortState::Silent:
        return QStringLiteral("silent");
    case PortState::Busy:
        return QStringLiteral("busy");
    case PortState::NoPermission:
        return QStringLiteral("no-permission");
    case PortState::Vanished:
        return QStringLiteral("vanished");
    case PortState::NotSerial:
        return QStringLiteral("not-serial");
    case PortState::Failed:
        return QStringLiteral("failed");
    case PortState::Unresolved:
        return QStringLiteral("unresolved");
    case PortState::Refused:
        return QStringLiteral("refused");
    case PortState::Unreachable:
        return QStringLiteral("unreachable");
    case PortState::LineRefused:
        return QStringLiteral("line-refused");
    case PortState::Closed:
        return QStringLiteral("closed");
    }
    return QString();
}

QString TooManyFiles()
{
    return QCoreApplication::translate("PortStatus", "слишком много открытых файлов");
}

} // namespace PortStatusText
