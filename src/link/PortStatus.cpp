#include "PortStatus.h"

#include <QCoreApplication>

bool IsModemManager(const PortHolder& holder)
{
    // The kernel cuts comm to 15 characters; the 12 of this name fit whole, so a test for equality
    // is enough. An empty name does not match.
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
    case PortState::NotFound:
        return QCoreApplication::translate("PortStatus", "порт не найден");
    case PortState::DemoOnly:
        return QCoreApplication::translate("PortStatus", "не открывается в демонстрации");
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
    case PortState::NotFound:
        return NotFoundHint(status.name);
    case PortState::Failed:
        // A server's address that is no valid URL: its right form.
        if (status.network && !status.name.isEmpty())
            return NotFoundHint(status.name);
        return QString();
    case PortState::DemoOnly:
        return QCoreApplication::translate("PortStatus",
                                           "С настоящими приборами программа работает без --demo.");
    default:
        return QString();
    }
}

namespace {

bool IsComName(const QString& name)
{
    if (name.size() < 4 || !name.startsWith(QLatin1String("COM"), Qt::CaseInsensitive))
        return false;
    for (qsizetype i = 3; i < name.size(); ++i)
        if (!name.at(i).isDigit())
            return false;
    return true;
}

// HOST:PORT, or SCHEME: and something that is not //: an address that lost
// (or never had) its scheme's "//".
bool LooksLikeAddress(const QString& name)
{
    const qsizetype colon = name.lastIndexOf(u':');
    if (colon <= 0)
        return false;
    const QString after = name.mid(colon + 1);
    bool digits = !after.isEmpty();
    for (QChar c : after)
        digits = digits && c.isDigit();
    if (digits && !name.contains(u'/'))
        return true;
    const qsizetype first = name.indexOf(u':');
    const QString scheme = name.left(first).toLower();
    return scheme == QLatin1String("rfc2217") || scheme == QLatin1String("socket") ||
           scheme == QLatin1String("telnet") || scheme == QLatin1String("tcp");
}

} // namespace

QString NotFoundHint(const QString& name)
{
    if (name.startsWith(QLatin1String("demo:"), Qt::CaseInsensitive))
        return QCoreApplication::translate(
            "PortStatus", "demo: - это демонстрационный прибор; он открывается только с "
                          "параметром --demo: dravo-cli --demo ..., dravo-configurator --demo.");
#ifdef Q_OS_WIN
    // Windows names its ports COMn: a name of another kind is one from
    // Linux, or a typing slip.
    QString plain = name;
    if (plain.startsWith(QLatin1String("\\\\.\\")))
        plain = plain.mid(4);
    if (IsComName(plain))
        return QCoreApplication::translate(
                   "PortStatus",
                   "Порта %1 в системе нет: проверьте, что адаптер подключен, и посмотрите его "
                   "номер в диспетчере устройств (\"Порты (COM и LPT)\"). Порты системы "
                   "перечисляет dravo-cli ports.")
            .arg(plain.toUpper());
    if (!LooksLikeAddress(name))
        return QCoreApplication::translate(
                   "PortStatus",
                   "В Windows последовательные порты называются COM1, COM2, ...; %1 - не такое "
                   "имя. Номер порта адаптера показывает диспетчер устройств (\"Порты (COM и "
                   "LPT)\"); порты системы перечисляет dravo-cli ports.")
            .arg(name);
#endif
    if (IsComName(name))
        return QCoreApplication::translate(
                   "PortStatus",
                   "%1 - имя порта в Windows; в Linux последовательные порты называются "
                   "/dev/ttyS0, /dev/ttyUSB0, /dev/ttyACM0. Порты системы перечисляет "
                   "dravo-cli ports.")
            .arg(name);
    if (LooksLikeAddress(name)) {
        const qsizetype colon = name.indexOf(u':');
        const bool hostPort = !name.contains(u'/');
        const QString address = hostPort ? name : name.mid(colon + 1);
        QString rest = address;
        while (rest.startsWith(u'/'))
            rest.remove(0, 1);
        return QCoreApplication::translate(
                   "PortStatus", "Порт за сервером последовательных портов называют адресом со "
                                 "схемой: rfc2217://%1 или socket://%1.")
            .arg(rest.isEmpty() ? QStringLiteral("HOST:PORT") : rest);
    }
    if (!name.contains(u'/') && !name.isEmpty())
        return QCoreApplication::translate(
                   "PortStatus", "Имя без пути ищется в /dev, а /dev/%1 нет. Порты системы "
                                 "перечисляет dravo-cli ports.")
            .arg(name);
    return QCoreApplication::translate(
        "PortStatus", "Проверьте, что адаптер подключен. Порты системы перечисляет dravo-cli "
                      "ports; адаптеры USB называются обычно /dev/ttyUSB0 или /dev/ttyACM0.");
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
    case PortState::NotFound:
        return status.name.isEmpty()
                   ? QCoreApplication::translate("PortStatus", "Порт не найден.")
                   : QCoreApplication::translate("PortStatus", "Порт %1 не найден.")
                         .arg(status.name);
    case PortState::DemoOnly:
        return QCoreApplication::translate("PortStatus",
                                           "Порт %1 в демонстрации не открывается: открывается "
                                           "только демонстрационный прибор demo:.")
            .arg(status.name);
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
    // An empty hint adds no line break, so a state without advice stays a single line: Vanished
    // gives just "Порт исчез.", while NoPermission gives its sentence, a line break and the
    // dialout advice.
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
    case PortState::NotFound:
        return QStringLiteral("not-found");
    case PortState::DemoOnly:
        return QStringLiteral("demo-only");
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
