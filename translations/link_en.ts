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
</TS>
