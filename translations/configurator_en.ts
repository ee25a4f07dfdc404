<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru_RU">
<context>
    <name>ConfiguratorMain</name>
    <message>
        <source>Конфигуратор Dravo: находит прибор на последовательном порту, читает его параметры, даёт их изменить и записывает обратно.</source>
        <translation>The Dravo configurator: finds the converter on a serial port, reads its parameters, lets them be changed and writes them back.</translation>
    </message>
</context>
</TS>
