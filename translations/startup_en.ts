<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru_RU">
<context>
    <name>CommonOptions</name>
    <message>
        <source>Искать только на портах, подходящих под PATTERN (шаблон имён; можно повторять), или на порту за сервером последовательных портов: rfc2217://HOST:PORT, socket://HOST:PORT.</source>
        <translation>Search only the ports matching PATTERN (a glob; repeatable), or a port behind a serial device server: rfc2217://HOST:PORT, socket://HOST:PORT.</translation>
    </message>
    <message>
        <source>Папка с Sensors.dat и ImgEEPROM/ (по умолчанию папка программы).</source>
        <translation>Folder holding Sensors.dat and ImgEEPROM/ (default: the program&apos;s folder).</translation>
    </message>
    <message>
        <source>Поднимать RTS на время передачи силами драйвера порта (режим RS-485 ядра), а не самой программой.</source>
        <translation>Let the serial driver raise RTS while sending (the kernel&apos;s RS-485 mode) instead of raising it ourselves.</translation>
    </message>
    <message>
        <source>Прибавлять MS миллисекунд к каждому тайм-ауту чтения на сетевых портах (rfc2217://, socket://), для линий медленнее локальной сети (по умолчанию 0).</source>
        <translation>Add MS milliseconds to every read time-out on network ports (rfc2217://, socket://), for links slower than a LAN (default 0).</translation>
    </message>
    <message>
        <source>Язык сообщений: ru или en (по умолчанию язык пользователя, английский при английском).</source>
        <translation>The language of the messages: ru or en (default: the user&apos;s locale, English for an English one).</translation>
    </message>
    <message>
        <source>--lang: неизвестный язык &quot;%1&quot; (ожидается ru или en).</source>
        <translation>--lang: unknown language &quot;%1&quot; (expected ru or en).</translation>
    </message>
    <message>
        <source>--net-latency: &quot;%1&quot; не число миллисекунд от 0 до %2.</source>
        <translation>--net-latency: &quot;%1&quot; is not a number of milliseconds from 0 to %2.</translation>
    </message>
    <message>
        <source>Писать каждый обмен с прибором в FILE, по строке на запрос и ответ, с временем и смыслом.</source>
        <translation>Write every exchange with the converter to FILE, one line per request and reply, with its time and meaning.</translation>
    </message>
    <message>
        <source>Хранить копии прочитанных и записанных образов в DIR (по умолчанию %1, без XDG_DATA_HOME это %2).</source>
        <translation>Keep the copies of read and written images under DIR (default: %1, or %2 without XDG_DATA_HOME).</translation>
    </message>
    <message>
        <source>Хранить копии прочитанных и записанных образов в DIR (по умолчанию %1).</source>
        <translation>Keep the copies of read and written images under DIR (default: %1).</translation>
    </message>
    <message>
        <source>Хранить копии и записи о настройке в STORE: папка (файловое хранилище) или база данных предприятия, postgresql://[user@]host[:port]/dbname, пароль к которой берётся из %1 или PGPASSWORD (по умолчанию $DRAVO_STORE, иначе файловое хранилище в папке --backup-dir).</source>
        <translation>Keep the copies and provisioning records in STORE: a folder (the file store), or a plant&apos;s database, postgresql://[user@]host[:port]/dbname, whose password comes from %1 or PGPASSWORD (default: $DRAVO_STORE, else the file store in the --backup-dir folder).</translation>
    </message>
    <message>
        <source>Ждать хранилище не дольше SECONDS секунд на обращение (база данных или занятая папка прибора; по умолчанию %1): дольше не задерживается ни чтение, ни запись, а копия сохраняется в папке --backup-dir.</source>
        <translation>Wait for the store at most SECONDS seconds a call (the database, or a converter&apos;s folder held by another program; default %1): no read or write is delayed longer, and the copy is kept in the --backup-dir folder.</translation>
    </message>
    <message>
        <source>--store-timeout: &quot;%1&quot; не число секунд от %2 до %3.</source>
        <translation>--store-timeout: &quot;%1&quot; is not a number of seconds from %2 to %3.</translation>
    </message>
    <message>
        <source>С --demo: демонстрационный прибор отвечает сразу, не выдерживая темп линии 9600 бод.</source>
        <translation>With --demo: the demo converter answers at once instead of keeping the pace of the 9600 baud line.</translation>
    </message>
    <message>
        <source>--demo-fast задаётся только вместе с --demo.</source>
        <translation>--demo-fast is given only together with --demo.</translation>
    </message>
    <message>
        <source>Демонстрация: работать с демонстрационным прибором внутри программы (порт demo:), а не с настоящими. Его образ хранится между запусками в %1, шаблоны датчиков берутся демонстрационные, копии образов хранятся там же; никакой другой порт не открывается, так что в настоящий прибор из демонстрации ничего не попадает.</source>
        <translation>Demo: work with the demo converter inside the program (port demo:) instead of real ones. Its image is kept between runs in %1, the sensor templates are the demo ones and the image copies are kept there too; no other port is opened, so nothing from the demo ever reaches a real converter.</translation>
    </message>
    <message>
        <source>Поднимать RTS на время передачи силами драйвера порта (RTS_CONTROL_TOGGLE), а не самой программой. В Windows драйвер, который это умеет, делает это и без параметра.</source>
        <translation>Raise RTS while sending through the port&apos;s driver (RTS_CONTROL_TOGGLE) instead of the program itself. On Windows a driver that can do so does it without the option too.</translation>
    </message>
</context>
</TS>
