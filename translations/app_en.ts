<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru_RU">
<context>
    <name>CDravoApp</name>
    <message>
        <source>В</source>
        <translation>V</translation>
    </message>
    <message>
        <source>м</source>
        <extracomment>milli-, written before a Latin A in one of the units</extracomment>
        <translation>m</translation>
    </message>
    <message>
        <source>мА</source>
        <translation>mA</translation>
    </message>
</context>
</TS>
