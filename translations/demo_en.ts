<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru_RU">
<context>
    <name>DemoPort</name>
    <message>
        <source>Ошибка oткрытия порта &lt;%1&gt;</source>
        <translation>Error opening port &lt;%1&gt;</translation>
    </message>
    <message>
        <source>папка демонстрации %1 недоступна для записи</source>
        <translation>the demo folder %1 cannot be written</translation>
    </message>
</context>
<context>
    <name>Trace</name>
    <message>
        <source>не открыт: </source>
        <translation>not opened: </translation>
    </message>
    <message>
        <source>открыт</source>
        <translation>opened</translation>
    </message>
    <message>
        <source>закрыт</source>
        <translation>closed</translation>
    </message>
</context>
</TS>
