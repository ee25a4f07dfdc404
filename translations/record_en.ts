<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru_RU">
<context>
    <name>RecordChart</name>
    <message>
        <source>Вход</source>
        <translation>Input</translation>
    </message>
    <message>
        <source>Вход, %1</source>
        <translation>Input, %1</translation>
    </message>
    <message>
        <source>Выход ЦАП, %1</source>
        <translation>DAC output, %1</translation>
    </message>
    <message>
        <source>Характеристика не построена: границы преобразования совпадают или не являются числами.</source>
        <translation>No characteristic: the conversion limits are equal or not numbers.</translation>
    </message>
    <message>
        <source>Выход при аварии: %1</source>
        <translation>Output on failure: %1</translation>
    </message>
    <message>
        <source> (вне шкалы)</source>
        <translation> (off the scale)</translation>
    </message>
</context>
<context>
    <name>RecordPage</name>
    <message>
        <source>Протокол настройки преобразователя</source>
        <translation>Converter configuration record</translation>
    </message>
    <message>
        <source>Преобразователь</source>
        <translation>Converter</translation>
    </message>
    <message>
        <source>Настройки</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Характеристика преобразования</source>
        <translation>Conversion characteristic</translation>
    </message>
    <message>
        <source>Сверка с копией образа</source>
        <translation>Matching the copy kept</translation>
    </message>
    <message>
        <source>Код справа содержит отпечаток прибора и SHA-256 образа (512 байт): по ним этот лист находится среди сохранённых копий.</source>
        <translation>The code on the right holds the unit&apos;s fingerprint and the SHA-256 of the image (512 bytes): with them this sheet is matched to the copies kept.</translation>
    </message>
    <message>
        <source>Прибор:</source>
        <translation>Unit:</translation>
    </message>
    <message>
        <source>SHA-256 образа:</source>
        <translation>SHA-256 of the image:</translation>
    </message>
    <message>
        <source>Не удаётся записать протокол %1: %2</source>
        <translation>Cannot write the record %1: %2</translation>
    </message>
    <message>
        <source>PDF не создаётся</source>
        <translation>the PDF cannot be made</translation>
    </message>
</context>
<context>
    <name>RecordRows</name>
    <message>
        <source>код %1</source>
        <translation>code %1</translation>
    </message>
    <message>
        <source>учитывается</source>
        <translation>compensated</translation>
    </message>
    <message>
        <source>не учитывается</source>
        <translation>not compensated</translation>
    </message>
    <message>
        <source>не задана</source>
        <translation>not set</translation>
    </message>
    <message>
        <source>нижняя %1, верхняя %2</source>
        <translation>low %1, high %2</translation>
    </message>
    <message>
        <source> (фильтр отключён)</source>
        <translation> (filter off)</translation>
    </message>
    <message>
        <source>Программа:</source>
        <translation>Program:</translation>
    </message>
    <message>
        <source>Дата и время:</source>
        <translation>Date and time:</translation>
    </message>
    <message>
        <source>Рабочее место:</source>
        <translation>Station:</translation>
    </message>
    <message>
        <source>Пользователь:</source>
        <translation>User:</translation>
    </message>
    <message>
        <source>не известна</source>
        <translation>unknown</translation>
    </message>
    <message>
        <source>Прибор (отпечаток):</source>
        <translation>Unit (fingerprint):</translation>
    </message>
    <message>
        <source>Порт:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>Файл образа:</source>
        <translation>Image file:</translation>
    </message>
    <message>
        <source>Версия прибора:</source>
        <translation>Device version:</translation>
    </message>
    <message>
        <source>Версия загрузчика:</source>
        <translation>Loader version:</translation>
    </message>
    <message>
        <source>Тип датчика:</source>
        <translation>Sensor type:</translation>
    </message>
    <message>
        <source>нет в каталоге</source>
        <translation>not in the catalog</translation>
    </message>
    <message>
        <source>Код датчика:</source>
        <translation>Sensor code:</translation>
    </message>
    <message>
        <source>класс %1, тип %2</source>
        <translation>class %1, type %2</translation>
    </message>
</context>
<context>
    <name>RecordText</name>
    <message>
        <source>Значения, показанные программой: в прибор они ещё не записаны и в нём не подтверждены.</source>
        <translation>Values shown by the program: not yet written to a converter and not proved in one.</translation>
    </message>
    <message>
        <source>Значения подтверждены в приборе: после записи образ прочитан из прибора и совпал с записанным байт в байт.</source>
        <translation>Values proved in the converter: after the write the image was read back from the converter and matched what was written byte for byte.</translation>
    </message>
    <message>
        <source>Значения прочитаны из прибора: это то, что прибор хранит. Запись ими не выполнялась и не подтверждалась.</source>
        <translation>Values read from the converter: what the converter holds. No write of them was made or proved.</translation>
    </message>
    <message>
        <source>Значения взяты из файла образа; в приборе они не подтверждены.</source>
        <translation>Values from an image file; not proved in a converter.</translation>
    </message>
</context>
</TS>
