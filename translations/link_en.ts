<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru_RU">
<context>
    <name>ConverterSession</name>
    <message>
        <source>Запись в прибор %1, начатая %2 на станции %3, была закончена, но не подтверждена: прибор хранит записанные настройки; запись отмечена как подтверждённая.</source>
        <translation>The write to converter %1 begun %2 at station %3 was finished but never confirmed: the converter holds the settings written; the write is now marked as proved.</translation>
    </message>
    <message>
        <source>Запись в прибор %1, начатая %2 на станции %3, не дошла до прибора: он хранит прежние настройки.</source>
        <translation>The write to converter %1 begun %2 at station %3 never reached it: it holds its earlier settings.</translation>
    </message>
</context>
<context>
    <name>DeviceMessages</name>
    <message>
        <source>Конфигуратор Dravo</source>
        <translation>Dravo Configurator</translation>
    </message>
    <message>
        <source>Ошибка открытия порта!
Порт либо неисправен, либо занят другим приложением.</source>
        <translation>Error opening the port!
The port is either faulty or in use by another application.</translation>
    </message>
    <message>
        <source>Ошибка чтения версий прибора и загрузчика.
Возможные причины:
- неисправен или не открыт порт,
- не подключен прибор,
- прибор подключен к другому порту,
- прибор неисправен.</source>
        <translation>Error reading the converter and loader versions.
Possible causes:
- the port is faulty or not open,
- the converter is not connected,
- the converter is connected to another port,
- the converter is faulty.</translation>
    </message>
    <message>
        <source>Ошибка чтения образа EEPROM прибора.
Возможные причины:
- неисправен или не открыт порт,
- не подключен прибор,
- прибор неисправен.</source>
        <translation>Error reading the converter&apos;s EEPROM image.
Possible causes:
- the port is faulty or not open,
- the converter is not connected,
- the converter is faulty.</translation>
    </message>
    <message>
        <source>Ошибка записи образа EEPROM прибора.
Возможные причины:
- неисправен или не открыт порт,
- не подключен прибор,
- прибор неисправен.</source>
        <translation>Error writing the converter&apos;s EEPROM image.
Possible causes:
- the port is faulty or not open,
- the converter is not connected,
- the converter is faulty.</translation>
    </message>
    <message>
        <source>Новые настройки записаны в прибор.</source>
        <translation>The new settings have been written to the converter.</translation>
    </message>
    <message>
        <source>Образ записан, но прочитать его из прибора для проверки не удалось.
Неизвестно, какие настройки теперь в приборе.
Проверьте подключение и повторите запись.</source>
        <translation>The image was written, but it could not be read back from the converter to check it.
It is unknown which settings the converter now holds.
Check the connection and write again.</translation>
    </message>
    <message>
        <source>Прибор содержит не те значения, что были записаны
(отличаются байты: %1).
Настройки в приборе неверны. Повторите запись; если ошибка повторится, прибор неисправен.</source>
        <translation>The converter holds other values than those written
(bytes that differ: %1).
The settings in the converter are wrong. Write again; if the error repeats, the converter is faulty.</translation>
    </message>
    <message>
        <source>Прибор на порту %1 сменился ещё раз, пока шёл вопрос. Ничего не записано.</source>
        <translation>The converter on port %1 changed again while the question was open. Nothing was written.</translation>
    </message>
    <message>
        <source>К порту %1 подключен тот же прибор %2, но с другой прошивкой
(версия прибора: %3, версия загрузчика: %4).

Записать в него настройки, прочитанные до смены прошивки, сохранив его собственные данные прибора?</source>
        <translation>The same converter %2 is connected to port %1, but with other firmware
(converter version: %3, loader version: %4).

Write the settings read before the firmware changed into it, keeping its own converter data?</translation>
    </message>
    <message>
        <source>К порту %1 теперь подключен другой прибор %2, а не прочитанный %3
(версия прибора: %4, версия загрузчика: %5).

Записать эти настройки в него, сохранив его собственные данные прибора?</source>
        <translation>Another converter %2 is now connected to port %1, not %3 that was read
(converter version: %4, loader version: %5).

Write these settings to it, keeping its own converter data?</translation>
    </message>
    <message>
        <source>К порту %1 подключен тот же прибор %2, но с другой прошивкой (версия прибора: %3, версия загрузчика: %4): прочитанный образ относится к прежней. Ничего не записано.</source>
        <translation>The same converter %2 is connected to port %1, but with other firmware (converter version: %3, loader version: %4): the image that was read belongs to the old one. Nothing was written.</translation>
    </message>
    <message>
        <source>К порту %1 подключен другой прибор %2 (версия прибора: %4, версия загрузчика: %5), не тот, что был прочитан (%3). Ничего не записано.</source>
        <translation>Another converter %2 is connected to port %1 (converter version: %4, loader version: %5), not the one that was read (%3). Nothing was written.</translation>
    </message>
    <message>
        <source>Ничего не записано.</source>
        <translation>Nothing was written.</translation>
    </message>
    <message>
        <source>Ошибка открытия порта!
%1</source>
        <translation>Error opening the port!
%1</translation>
    </message>
    <message>
        <source>Не выбран порт: список портов пуст.
Подключите адаптер прибора и нажмите &quot;Повторить поиск&quot; (F5); порты системы перечисляет dravo-cli ports.</source>
        <translation>No port chosen: the port list is empty.
Connect the converter&apos;s adapter and press &quot;Search again&quot; (F5); dravo-cli ports lists the system&apos;s ports.</translation>
    </message>
</context>
<context>
    <name>DeviceOps</name>
    <message>
        <source>Чтение версий прибора и загрузчика...</source>
        <translation>Reading the converter and loader versions...</translation>
    </message>
    <message>
        <source>Чтение образа EEPROM прибора...</source>
        <translation>Reading the converter&apos;s EEPROM image...</translation>
    </message>
    <message>
        <source>Запись образа EEPROM прибора...</source>
        <translation>Writing the converter&apos;s EEPROM image...</translation>
    </message>
    <message>
        <source>Ошибка записи параметров!
Версия прибора: %1. Версия загрузчика: %2.</source>
        <translation>Error writing the parameters!
Converter version: %1. Loader version: %2.</translation>
    </message>
</context>
<context>
    <name>DeviceSearch</name>
    <message>
        <source>прибор ответил, версии %1/%2</source>
        <translation>converter answered, versions %1/%2</translation>
    </message>
    <message>
        <source>Последовательные порты не найдены: подключите адаптер.</source>
        <translation>No serial ports found: connect an adapter.</translation>
    </message>
    <message>
        <source>Прибор не ответил ни на одном порту: проверьте подключение и питание прибора.</source>
        <translation>The converter did not answer on any port: check the converter&apos;s connection and power.</translation>
    </message>
    <message>
        <source>Ни один порт не удалось открыть.</source>
        <translation>None of the ports could be opened.</translation>
    </message>
    <message>
        <source>Поиск прибора...</source>
        <translation>Searching for the converter...</translation>
    </message>
    <message>
        <source>Прибор не обнаружен.</source>
        <translation>Converter not found.</translation>
    </message>
    <message>
        <source>Прибор обнаружен. Порт подключения: %1</source>
        <translation>Converter found. Connection port: %1</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>На порту %1 прибор не отвечает; ответил на: %2</source>
        <translation>No converter answers on port %1; one answered on: %2</translation>
    </message>
    <message>
        <source>Приборы ответили на портах: %1; выбран %2</source>
        <translation>Converters answered on ports: %1; chosen %2</translation>
    </message>
    <message>
        <source>Ни один порт не подходит к шаблону %1: проверьте шаблон и подключите адаптер.</source>
        <translation>No port matches the pattern %1: check the pattern and connect the adapter.</translation>
    </message>
</context>
<context>
    <name>InterruptedWrite</name>
    <message>
        <source>Запись в прибор %1, начатая %2 на станции %3, была прервана: записано блоков %4 из %5. Прибор хранит часть новых настроек и часть прежних.</source>
        <translation>The write to converter %1 begun %2 at station %3 was interrupted: %4 of %5 blocks written. The converter holds part of the new settings and part of the earlier ones.</translation>
    </message>
    <message>
        <source>Внимание: %1 Дописать её: %2.</source>
        <translation>Warning: %1 To finish it: %2.</translation>
    </message>
    <message>
        <source>Внимание: %1 Дописать её: %2; вернуть прежние: %2 --restore.</source>
        <translation>Warning: %1 To finish it: %2; to put the earlier settings back: %2 --restore.</translation>
    </message>
</context>
<context>
    <name>JournalledWrite</name>
    <message>
        <source>Запись не отмечена в журнале записей: %1</source>
        <translation>The write is not recorded in the journal of writes: %1</translation>
    </message>
</context>
<context>
    <name>NetPort</name>
    <message>
        <source>скорость %1 бод</source>
        <translation>speed %1 baud</translation>
    </message>
    <message>
        <source>бит данных: %1</source>
        <translation>data bits: %1</translation>
    </message>
    <message>
        <source>без чётности</source>
        <translation>no parity</translation>
    </message>
    <message>
        <source>чётность: нечёт</source>
        <translation>parity: odd</translation>
    </message>
    <message>
        <source>чётность: чёт</source>
        <translation>parity: even</translation>
    </message>
    <message>
        <source>чётность: маркер</source>
        <translation>parity: mark</translation>
    </message>
    <message>
        <source>чётность: пробел</source>
        <translation>parity: space</translation>
    </message>
    <message>
        <source>чётность: %1</source>
        <translation>parity: %1</translation>
    </message>
    <message>
        <source>стоп-битов: 1,5</source>
        <translation>stop bits: 1.5</translation>
    </message>
    <message>
        <source>стоп-битов: %1</source>
        <translation>stop bits: %1</translation>
    </message>
    <message>
        <source>без управления потоком</source>
        <translation>no flow control</translation>
    </message>
    <message>
        <source>управление потоком XON/XOFF</source>
        <translation>XON/XOFF flow control</translation>
    </message>
    <message>
        <source>управление потоком RTS/CTS</source>
        <translation>RTS/CTS flow control</translation>
    </message>
    <message>
        <source>управление потоком: %1</source>
        <translation>flow control: %1</translation>
    </message>
    <message>
        <source>Ошибка открытия порта &lt;%1&gt;</source>
        <translation>Error opening port &lt;%1&gt;</translation>
    </message>
    <message>
        <source>нет ответа за %1 мс</source>
        <translation>no answer within %1 ms</translation>
    </message>
    <message>
        <source>%1: сервер не предлагает настройку порта (RFC 2217)</source>
        <translation>%1: the server does not offer port control (RFC 2217)</translation>
    </message>
    <message>
        <source>%1: сервер не ответил</source>
        <translation>%1: the server did not answer</translation>
    </message>
    <message>
        <source>%1 (сервер ответил: %2)</source>
        <translation>%1 (the server answered: %2)</translation>
    </message>
    <message>
        <source>Ошибка установки тайм-аутов &lt;%1&gt;</source>
        <translation>Error setting the time-outs &lt;%1&gt;</translation>
    </message>
</context>
<context>
    <name>Port</name>
    <message>
        <source>Порт %1 в демонстрации не открывается.</source>
        <translation>Port %1 is not opened in a demo.</translation>
    </message>
</context>
<context>
    <name>PortStatus</name>
    <message>
        <source>не проверен</source>
        <translation>not checked</translation>
    </message>
    <message>
        <source>свободен</source>
        <translation>free</translation>
    </message>
    <message>
        <source>прибор ответил</source>
        <translation>converter answered</translation>
    </message>
    <message>
        <source>открыт, прибор не отвечает</source>
        <translation>open, the converter does not answer</translation>
    </message>
    <message>
        <source>занят программой %1 (pid %2)</source>
        <translation>in use by %1 (pid %2)</translation>
    </message>
    <message>
        <source>занят другой программой</source>
        <translation>in use by another program</translation>
    </message>
    <message>
        <source>нет прав на открытие порта</source>
        <translation>no permission to open the port</translation>
    </message>
    <message>
        <source>порт исчез</source>
        <translation>the port has vanished</translation>
    </message>
    <message>
        <source>ошибка открытия</source>
        <translation>open error</translation>
    </message>
    <message>
        <source>ошибка открытия: %1</source>
        <translation>open error: %1</translation>
    </message>
    <message>
        <source>Добавьте пользователя в группу dialout: sudo usermod -aG dialout $USER, затем войдите в систему заново.</source>
        <translation>Add the user to the dialout group: sudo usermod -aG dialout $USER, then log in again.</translation>
    </message>
    <message>
        <source>Порт проверяет ModemManager: подождите несколько секунд. Чтобы он не трогал адаптер, добавьте правило udev ENV{ID_MM_DEVICE_IGNORE}=&quot;1&quot;.</source>
        <translation>ModemManager is probing the port: wait a few seconds. To keep it away from the adapter, add the udev rule ENV{ID_MM_DEVICE_IGNORE}=&quot;1&quot;.</translation>
    </message>
    <message>
        <source>Закройте программу, которая держит порт.</source>
        <translation>Close the program that holds the port.</translation>
    </message>
    <message>
        <source>не устройство</source>
        <translation>not a device</translation>
    </message>
    <message>
        <source>не последовательный порт (терминал или консоль)</source>
        <translation>not a serial port (a terminal or console)</translation>
    </message>
    <message>
        <source>занят (заблокирован другой программой)</source>
        <translation>busy (locked by another program)</translation>
    </message>
    <message>
        <source>Порт не проверен.</source>
        <translation>The port has not been checked.</translation>
    </message>
    <message>
        <source>Порт свободен.</source>
        <translation>The port is free.</translation>
    </message>
    <message>
        <source>Прибор ответил.</source>
        <translation>The converter answered.</translation>
    </message>
    <message>
        <source>Порт открыт, но прибор не отвечает.</source>
        <translation>The port is open, but the converter does not answer.</translation>
    </message>
    <message>
        <source>Порт занят программой %1 (pid %2).</source>
        <translation>The port is in use by %1 (pid %2).</translation>
    </message>
    <message>
        <source>Порт занят: его файл блокировки держит другая программа.</source>
        <translation>The port is in use: another program holds its lock file.</translation>
    </message>
    <message>
        <source>Порт занят другой программой.</source>
        <translation>The port is in use by another program.</translation>
    </message>
    <message>
        <source>Нет прав на открытие порта.</source>
        <translation>No permission to open the port.</translation>
    </message>
    <message>
        <source>Порт исчез.</source>
        <translation>The port has gone.</translation>
    </message>
    <message>
        <source>Это не последовательный порт, а терминал или консоль.</source>
        <translation>This is not a serial port but a terminal or console.</translation>
    </message>
    <message>
        <source>Порт не удалось открыть.</source>
        <translation>The port could not be opened.</translation>
    </message>
    <message>
        <source>Порт не удалось открыть: %1.</source>
        <translation>The port could not be opened: %1.</translation>
    </message>
    <message>
        <source>соединение есть, прибор не отвечает</source>
        <translation>connected, the converter does not answer</translation>
    </message>
    <message>
        <source>занят: у сервера уже есть другое соединение</source>
        <translation>in use: the server already has another connection</translation>
    </message>
    <message>
        <source>имя сервера не найдено</source>
        <translation>server name not found</translation>
    </message>
    <message>
        <source>сервер отказал в соединении</source>
        <translation>the server refused the connection</translation>
    </message>
    <message>
        <source>сервер недоступен: нет маршрута или нет ответа</source>
        <translation>server unreachable: no route or no answer</translation>
    </message>
    <message>
        <source>сервер отказал в настройке линии</source>
        <translation>the server refused a line setting</translation>
    </message>
    <message>
        <source>сервер отказал в настройке линии: %1</source>
        <translation>the server refused a line setting: %1</translation>
    </message>
    <message>
        <source>сервер закрыл соединение</source>
        <translation>the server closed the connection</translation>
    </message>
    <message>
        <source>Закройте другое соединение с этим портом сервера (другая программа или рабочее место) и повторите поиск.</source>
        <translation>Close the other connection to this server port (another program or workstation) and search again.</translation>
    </message>
    <message>
        <source>Проверьте линию за сервером и, для socket://, настройку порта на сервере: 9600 бод, 8 бит, без чётности, 2 стоп-бита.</source>
        <translation>Check the line behind the server and, for socket://, the port settings on the server: 9600 baud, 8 data bits, no parity, 2 stop bits.</translation>
    </message>
    <message>
        <source>Проверьте имя сервера в адресе порта или укажите его IP-адрес.</source>
        <translation>Check the server name in the port address, or give its IP address.</translation>
    </message>
    <message>
        <source>Проверьте номер порта и что на сервере запущена служба порта (ser2net или служба сервера последовательных портов).</source>
        <translation>Check the port number and that the port service runs on the server (ser2net or the serial device server&apos;s service).</translation>
    </message>
    <message>
        <source>Проверьте сеть и адрес сервера; для связи медленнее локальной сети увеличьте --net-latency.</source>
        <translation>Check the network and the server address; for links slower than a LAN, raise --net-latency.</translation>
    </message>
    <message>
        <source>Разрешите серверу настройку порта по RFC 2217 или настройте порт на сервере (9600 бод, 8 бит, без чётности, 2 стоп-бита) и укажите его как socket://.</source>
        <translation>Let the server set up the port by RFC 2217, or set the port up on the server (9600 baud, 8 data bits, no parity, 2 stop bits) and name it as socket://.</translation>
    </message>
    <message>
        <source>Сервер закрыл соединение: возможно, он перезапущен или порт отдан другому соединению.</source>
        <translation>The server closed the connection: it may have restarted, or given the port to another connection.</translation>
    </message>
    <message>
        <source>Соединение с сервером есть, но прибор не отвечает.</source>
        <translation>Connected to the server, but the converter does not answer.</translation>
    </message>
    <message>
        <source>Порт сервера занят другим соединением.</source>
        <translation>The server&apos;s port is in use by another connection.</translation>
    </message>
    <message>
        <source>Имя сервера не найдено.</source>
        <translation>The server name was not found.</translation>
    </message>
    <message>
        <source>Сервер отказал в соединении.</source>
        <translation>The server refused the connection.</translation>
    </message>
    <message>
        <source>Сервер недоступен: нет маршрута или нет ответа.</source>
        <translation>The server is unreachable: no route or no answer.</translation>
    </message>
    <message>
        <source>Сервер отказал в настройке линии.</source>
        <translation>The server refused a line setting.</translation>
    </message>
    <message>
        <source>Сервер отказал в настройке линии: %1.</source>
        <translation>The server refused a line setting: %1.</translation>
    </message>
    <message>
        <source>Сервер закрыл соединение.</source>
        <translation>The server closed the connection.</translation>
    </message>
    <message>
        <source>занят другой программой (Windows не называет её)</source>
        <translation>busy: another program has it (Windows does not say which)</translation>
    </message>
    <message>
        <source>Закройте программу, которая может держать порт (терминал, другой конфигуратор, программу производителя), и повторите поиск.</source>
        <translation>Close the program that may hold the port (a terminal, another configurator, the manufacturer&apos;s program) and search again.</translation>
    </message>
    <message>
        <source>Порт занят другой программой; Windows не называет, какой.</source>
        <translation>The port is busy: another program has it, and Windows does not say which.</translation>
    </message>
    <message>
        <source>Программе не хватило дескрипторов файлов: закройте лишние программы, поднимите предел (ulimit -n) или уменьшите --jobs.</source>
        <translation>The program ran out of file descriptors: close programs you do not need, raise the limit (ulimit -n) or lower --jobs.</translation>
    </message>
    <message>
        <source>слишком много открытых файлов</source>
        <translation>too many open files</translation>
    </message>
    <message>
        <source>порт не найден</source>
        <translation>port not found</translation>
    </message>
    <message>
        <source>не открывается в демонстрации</source>
        <translation>not opened in a demo</translation>
    </message>
    <message>
        <source>С настоящими приборами программа работает без --demo.</source>
        <translation>The program works with real converters without --demo.</translation>
    </message>
    <message>
        <source>demo: - это демонстрационный прибор; он открывается только с параметром --demo: dravo-cli --demo ..., dravo-configurator --demo.</source>
        <translation>demo: is the demo converter; it opens only with --demo: dravo-cli --demo ..., dravo-configurator --demo.</translation>
    </message>
    <message>
        <source>%1 - имя порта в Windows; в Linux последовательные порты называются /dev/ttyS0, /dev/ttyUSB0, /dev/ttyACM0. Порты системы перечисляет dravo-cli ports.</source>
        <translation>%1 is a port name of Windows; on Linux serial ports are named /dev/ttyS0, /dev/ttyUSB0, /dev/ttyACM0. dravo-cli ports lists the system&apos;s ports.</translation>
    </message>
    <message>
        <source>Порт за сервером последовательных портов называют адресом со схемой: rfc2217://%1 или socket://%1.</source>
        <translation>A port behind a serial device server is named by an address with its scheme: rfc2217://%1 or socket://%1.</translation>
    </message>
    <message>
        <source>Имя без пути ищется в /dev, а /dev/%1 нет. Порты системы перечисляет dravo-cli ports.</source>
        <translation>A name without a path is looked for in /dev, and there is no /dev/%1. dravo-cli ports lists the system&apos;s ports.</translation>
    </message>
    <message>
        <source>Проверьте, что адаптер подключен. Порты системы перечисляет dravo-cli ports; адаптеры USB называются обычно /dev/ttyUSB0 или /dev/ttyACM0.</source>
        <translation>Check that the adapter is plugged in. dravo-cli ports lists the system&apos;s ports; USB adapters are usually named /dev/ttyUSB0 or /dev/ttyACM0.</translation>
    </message>
    <message>
        <source>Порт не найден.</source>
        <translation>The port was not found.</translation>
    </message>
    <message>
        <source>Порт %1 не найден.</source>
        <translation>Port %1 was not found.</translation>
    </message>
    <message>
        <source>Порт %1 в демонстрации не открывается: открывается только демонстрационный прибор demo:.</source>
        <translation>Port %1 is not opened in a demo: only the demo converter demo: is.</translation>
    </message>
    <message>
        <source>Порта %1 в системе нет: проверьте, что адаптер подключен, и посмотрите его номер в диспетчере устройств (&quot;Порты (COM и LPT)&quot;). Порты системы перечисляет dravo-cli ports.</source>
        <translation>The system has no port %1: check that the adapter is plugged in and look up its number in Device Manager (&quot;Ports (COM &amp; LPT)&quot;). dravo-cli ports lists the system&apos;s ports.</translation>
    </message>
    <message>
        <source>В Windows последовательные порты называются COM1, COM2, ...; %1 - не такое имя. Номер порта адаптера показывает диспетчер устройств (&quot;Порты (COM и LPT)&quot;); порты системы перечисляет dravo-cli ports.</source>
        <translation>On Windows serial ports are named COM1, COM2, ...; %1 is no such name. Device Manager (&quot;Ports (COM &amp; LPT)&quot;) shows the adapter&apos;s port number; dravo-cli ports lists the system&apos;s ports.</translation>
    </message>
</context>
<context>
    <name>PortUrl</name>
    <message>
        <source>не адрес порта: ожидается rfc2217://УЗЕЛ:ПОРТ или socket://УЗЕЛ:ПОРТ</source>
        <translation>not a port address: expected rfc2217://HOST:PORT or socket://HOST:PORT</translation>
    </message>
    <message>
        <source>неизвестная схема &quot;%1&quot;: ожидается rfc2217:// или socket://</source>
        <translation>unknown scheme &quot;%1&quot;: expected rfc2217:// or socket://</translation>
    </message>
    <message>
        <source>нет закрывающей скобки после адреса IPv6</source>
        <translation>no closing bracket after the IPv6 address</translation>
    </message>
    <message>
        <source>после узла нужен порт: УЗЕЛ:ПОРТ</source>
        <translation>a port must follow the host: HOST:PORT</translation>
    </message>
    <message>
        <source>неверный адрес IPv6 &quot;%1&quot;</source>
        <translation>invalid IPv6 address &quot;%1&quot;</translation>
    </message>
    <message>
        <source>не задан узел</source>
        <translation>no host given</translation>
    </message>
    <message>
        <source>адрес IPv6 пишется в скобках: [%1]</source>
        <translation>an IPv6 address is written in brackets: [%1]</translation>
    </message>
    <message>
        <source>неверное имя узла &quot;%1&quot;</source>
        <translation>invalid host name &quot;%1&quot;</translation>
    </message>
    <message>
        <source>неверный номер порта &quot;%1&quot;: ожидается число от 1 до 65535</source>
        <translation>invalid port number &quot;%1&quot;: expected a number from 1 to 65535</translation>
    </message>
</context>
<context>
    <name>SafeWrite</name>
    <message>
        <source>Проверка подключенного прибора...</source>
        <translation>Checking the connected converter...</translation>
    </message>
    <message>
        <source>Проверка записи: чтение образа EEPROM прибора...</source>
        <translation>Verifying the write: reading the converter&apos;s EEPROM image...</translation>
    </message>
    <message>
        <source>Запись прервана до её начала: в прибор ничего не записано.</source>
        <translation>The write was stopped before it began: nothing was written to the converter.</translation>
    </message>
    <message>
        <source>Порт исчез: адаптер или прибор отключен.</source>
        <translation>The port is gone: the adapter or the converter was disconnected.</translation>
    </message>
    <message>
        <source>Прибор перестал отвечать.</source>
        <translation>The converter stopped answering.</translation>
    </message>
    <message>
        <source>Адаптер не принимает данные для передачи.</source>
        <translation>The adapter does not take the data to send.</translation>
    </message>
    <message>
        <source>Записано блоков: %1 из %2; настройки в приборе теперь неполные, повторите запись.</source>
        <translation>Blocks written: %1 of %2; the converter&apos;s settings are now incomplete, write again.</translation>
    </message>
</context>
<context>
    <name>SerialPort</name>
    <message>
        <source>Ошибка oткрытия порта &lt;%1&gt;</source>
        <translation>Error opening port &lt;%1&gt;</translation>
    </message>
    <message>
        <source>Ошибка установки параметров порта &lt;%1&gt;</source>
        <translation>Error setting the parameters of port &lt;%1&gt;</translation>
    </message>
    <message>
        <source>Ошибка установки тайм-аутов &lt;%1&gt;</source>
        <translation>Error setting the time-outs of port &lt;%1&gt;</translation>
    </message>
    <message>
        <source>Ошибка настройки буфера приёма/передачи &lt;%1&gt;</source>
        <translation>Error setting the receive/transmit buffers of port &lt;%1&gt;</translation>
    </message>
</context>
<context>
    <name>StopSignals</name>
    <message>
        <source>ПОРТ</source>
        <translation>PORT</translation>
    </message>
    <message>
        <source>Прерывание: запись образа в прибор будет закончена и проверена, затем программа завершится. Ещё раз Ctrl-C - остановить запись сразу: прибор останется записанным не полностью, дописать его можно потом (%1).</source>
        <translation>Interrupted: the image being written into the converter will be finished and checked, then the program ends. Ctrl-C again stops the write at once: the converter is left partly written, and the write can be finished later (%1).</translation>
    </message>
    <message>
        <source>Запись остановлена повторным Ctrl-C: записано блоков %1 из %2; настройки в приборе теперь неполные. Дописать запись: %3.</source>
        <translation>Write stopped by a second Ctrl-C: %1 of %2 blocks written; the converter&apos;s settings are now incomplete. To finish the write: %3.</translation>
    </message>
    <message>
        <source>Проверка записи остановлена повторным Ctrl-C: все %1 блоков записаны, но не прочитаны назад. Прочитайте прибор (dravo-cli read) и сравните с тем, что записывали.</source>
        <translation>The write&apos;s check was stopped by a second Ctrl-C: all %1 blocks are written but were not read back. Read the converter (dravo-cli read) and compare it with what was written.</translation>
    </message>
    <message>
        <source>Запись остановлена повторным Ctrl-C: приборы, запись в которые шла, остались записанными не полностью; дописать каждый: dravo-cli resume --port ПОРТ.</source>
        <translation>Write stopped by a second Ctrl-C: the converters being written are left partly written; to finish each: dravo-cli resume --port PORT.</translation>
    </message>
    <message>
        <source>Идёт запись настроек в прибор: программа закроется, как только запись закончится.</source>
        <translation>The settings are being written to the converter: the program closes as soon as the write has ended.</translation>
    </message>
</context>
<context>
    <name>Trace</name>
    <message>
        <source>Не удалось открыть файл журнала %1: %2</source>
        <translation>Could not open the exchange log file %1: %2</translation>
    </message>
    <message>
        <source>это папка</source>
        <translation>it is a folder</translation>
    </message>
    <message>
        <source>версии %1</source>
        <translation>versions %1</translation>
    </message>
    <message>
        <source>блок %1 (сумма не проверена: версии неизвестны)</source>
        <translation>block %1 (sum not checked: versions unknown)</translation>
    </message>
    <message>
        <source>блок %1 повреждён: контрольная сумма не сходится</source>
        <translation>block %1 damaged: the checksum does not match</translation>
    </message>
    <message>
        <source>блок %1</source>
        <translation>block %1</translation>
    </message>
    <message>
        <source>&quot;U&quot;: блок %1 записан</source>
        <translation>&quot;U&quot;: block %1 written</translation>
    </message>
    <message>
        <source>не &quot;U&quot;: отказ, далее версии</source>
        <translation>not &quot;U&quot;: a rejection, the versions follow</translation>
    </message>
    <message>
        <source>отказ в записи блока %1, версии %2</source>
        <translation>write of block %1 rejected, versions %2</translation>
    </message>
    <message>
        <source>ответ</source>
        <translation>reply</translation>
    </message>
    <message>
        <source>запрос версий</source>
        <translation>versions request</translation>
    </message>
    <message>
        <source>чтение блока %1</source>
        <translation>read of block %1</translation>
    </message>
    <message>
        <source>запись блока %1</source>
        <translation>write of block %1</translation>
    </message>
    <message>
        <source> (не отправлено: ошибка порта)</source>
        <translation> (not sent: port error)</translation>
    </message>
    <message>
        <source>тайм-аут: получено %1 из %2</source>
        <translation>time-out: %1 of %2 received</translation>
    </message>
    <message>
        <source>порт отказал (прибор отключен?): получено %1 из %2</source>
        <translation>the port failed (converter unplugged?): %1 of %2 received</translation>
    </message>
    <message>
        <source>поздний ответ, отброшен: %1 байт</source>
        <translation>late reply, dropped: %1 bytes</translation>
    </message>
    <message>
        <source>не открыт: </source>
        <translation>not opened: </translation>
    </message>
    <message>
        <source>открыт: %1, %2</source>
        <translation>opened: %1, %2</translation>
    </message>
    <message>
        <source>открыт</source>
        <translation>opened</translation>
    </message>
    <message>
        <source>вывод не ушёл в линию за %1 мс: адаптер не принимает данные, вывод сброшен</source>
        <translation>output did not reach the line in %1 ms: the adapter takes no data, output dropped</translation>
    </message>
</context>
</TS>
