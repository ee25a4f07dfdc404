<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru_RU">
<context>
    <name>CommonOptions</name>
    <message>
        <source>--lang: неизвестный язык &quot;%1&quot; (ожидается ru или en).</source>
        <translation>--lang: unknown language &quot;%1&quot; (expected ru or en).</translation>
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
</context>
<context>
    <name>StopSignals</name>
    <message>
        <source>Прерывание: запись образа в прибор будет завершена. Ещё раз Ctrl-C: прервать сразу.</source>
        <translation>Interrupted: the image being written to the converter will be finished first. Ctrl-C again: stop at once.</translation>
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
</context>
</TS>
