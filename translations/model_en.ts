<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru_RU">
<context>
    <name>DemoTemplate</name>
    <message>
        <source>В образе данные датчика из демонстрационного шаблона: они выдуманы, это не шаблон производителя, и в прибор, который хранит настоящие данные датчика, они не записываются. Смените датчик с шаблонами производителя или возьмите образ, прочитанный из настоящего прибора.</source>
        <translation>The image holds the sensor data of a demo template: they are made up, not the manufacturer&apos;s template, and they are not written into a converter that holds real sensor data. Change the sensor with the manufacturer&apos;s templates, or take an image read from a real converter.</translation>
    </message>
</context>
<context>
    <name>ImageFields</name>
    <message>
        <source>Границы преобразования:</source>
        <comment>page</comment>
        <translation>Conversion limits:</translation>
    </message>
    <message>
        <source>Нижняя граница преобразования:</source>
        <translation>Lower conversion limit:</translation>
    </message>
    <message>
        <source>Верхняя граница преобразования:</source>
        <translation>Upper conversion limit:</translation>
    </message>
    <message>
        <source>Калибровки ЦАП:</source>
        <comment>page</comment>
        <translation>DAC calibrations:</translation>
    </message>
    <message>
        <source>Калибровка ЦАП:</source>
        <translation>DAC calibration:</translation>
    </message>
    <message>
        <source>Значение выхода ЦАП при аварии:</source>
        <comment>page</comment>
        <translation>DAC alarm level:</translation>
    </message>
    <message>
        <source>Значение выхода ЦАП при аварии:</source>
        <translation>DAC output on failure:</translation>
    </message>
    <message>
        <source>Режим работы ЦАП:</source>
        <comment>page</comment>
        <translation>DAC mode:</translation>
    </message>
    <message>
        <source>Режим работы ЦАП:</source>
        <translation>DAC mode:</translation>
    </message>
    <message>
        <source>Холодный спай:</source>
        <comment>page</comment>
        <translation>Cold junction:</translation>
    </message>
    <message>
        <source>Холодный спай:</source>
        <translation>Cold junction:</translation>
    </message>
    <message>
        <source>Полоса пикового фильтра:</source>
        <comment>page</comment>
        <translation>Peak filter band:</translation>
    </message>
    <message>
        <source>Полоса пикового фильтра:</source>
        <translation>Peak filter band:</translation>
    </message>
    <message>
        <source>Постоянная времени НЧ-фильтра:</source>
        <comment>page</comment>
        <translation>Low-pass filter time constant:</translation>
    </message>
    <message>
        <source>Постоянная времени НЧ-фильтра:</source>
        <translation>Low-pass filter time constant:</translation>
    </message>
    <message>
        <source>не задана</source>
        <translation>not set</translation>
    </message>
    <message>
        <source>мА</source>
        <translation>mA</translation>
    </message>
    <message>
        <source>сек.</source>
        <translation>s</translation>
    </message>
</context>
<context>
    <name>ImageFile</name>
    <message>
        <source>Невозможно открыть файл образа %1: %2</source>
        <translation>Cannot open the image file %1: %2</translation>
    </message>
    <message>
        <source>Файл %1 не является образом параметров: %2 байт вместо %3</source>
        <translation>File %1 is not a parameter image: %2 bytes instead of %3</translation>
    </message>
    <message>
        <source>Ошибка чтения файла образа %1: %2</source>
        <translation>Error reading the image file %1: %2</translation>
    </message>
    <message>
        <source>Файл образа %1 слишком короткий: %2 байт вместо %3</source>
        <translation>The image file %1 is too short: %2 bytes instead of %3</translation>
    </message>
    <message>
        <source>Невозможно записать файл образа %1: %2</source>
        <translation>Cannot write the image file %1: %2</translation>
    </message>
    <message>
        <source>Невозможно записать файл %1: %2</source>
        <translation>Cannot write the file %1: %2</translation>
    </message>
</context>
<context>
    <name>NumberText</name>
    <message>
        <source>не число</source>
        <translation>not a number</translation>
    </message>
</context>
<context>
    <name>OutputFile</name>
    <message>
        <source>это ссылка, которая никуда не ведёт</source>
        <translation>it is a link that leads nowhere</translation>
    </message>
    <message>
        <source>это не обычный файл</source>
        <translation>it is not a regular file</translation>
    </message>
    <message>
        <source>его никто не читает</source>
        <translation>nothing reads it</translation>
    </message>
    <message>
        <source>это ссылка</source>
        <translation>it is a link</translation>
    </message>
</context>
<context>
    <name>ParamRules</name>
    <message>
        <source>Униполярный 0 - 5 В</source>
        <translation>Unipolar 0 - 5 V</translation>
    </message>
    <message>
        <source>Униполярный 0 - 10 В</source>
        <translation>Unipolar 0 - 10 V</translation>
    </message>
    <message>
        <source>Биполярный -5 - +5 В</source>
        <translation>Bipolar -5 - +5 V</translation>
    </message>
    <message>
        <source>Биполярный -10 - +10 В</source>
        <translation>Bipolar -10 - +10 V</translation>
    </message>
    <message>
        <source>Ток 4 - 20 мА</source>
        <translation>Current 4 - 20 mA</translation>
    </message>
    <message>
        <source>Ток 0 - 20 мА</source>
        <translation>Current 0 - 20 mA</translation>
    </message>
    <message>
        <source>Режим работы ЦАП &quot;%1&quot; не поддерживается этим прибором.
Выберите другой режим и повторите запись.</source>
        <translation>DAC mode &quot;%1&quot; is not supported by this converter.
Choose another mode and write again.</translation>
    </message>
    <message>
        <source>Режим работы ЦАП %1 не поддерживается прибором (допустимы: %2)</source>
        <translation>DAC mode %1 is not supported by the converter (allowed: %2)</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>none</translation>
    </message>
    <message>
        <source>Значение границ преобразования, для данного типа датчика,
 должно быть между %1 и %2</source>
        <translation>The conversion limits, for this sensor type,
 must be between %1 and %2</translation>
    </message>
    <message>
        <source>Значение выхода ЦАП при аварии
 должно быть не более 24!</source>
        <translation>The DAC alarm level
 must not be more than 24!</translation>
    </message>
    <message>
        <source>нижней</source>
        <translation>low</translation>
    </message>
    <message>
        <source>верхней</source>
        <translation>high</translation>
    </message>
    <message>
        <source>Слишком малое значение полосы фильтра.
Фильтр будет отключен!</source>
        <translation>The peak filter band is too small.
The filter will be switched off!</translation>
    </message>
    <message>
        <source>Тип датчика прибора отсутствует в списке датчиков.
Выберите тип датчика кнопкой &quot;Изменить...&quot;.</source>
        <translation>The converter&apos;s sensor type is not in the sensor list.
Choose the sensor type with the &quot;Change...&quot; button.</translation>
    </message>
    <message>
        <source>В</source>
        <translation>V</translation>
    </message>
    <message>
        <source>мА</source>
        <translation>mA</translation>
    </message>
    <message>
        <source>Значение данной калибровки ЦАП должно быть между %1 и %2</source>
        <translation>This DAC calibration value must be between %1 and %2</translation>
    </message>
    <message>
        <source>Значение постоянной времени НЧ-фильтра,
 должно быть между 0 и 320 секунд!</source>
        <translation>The low-pass filter time constant
 must be between 0 and 320 seconds!</translation>
    </message>
    <message>
        <source>Слишком большое значение полосы фильтра
(больше диапазона преобразования)!</source>
        <translation>The peak filter band is too large
(larger than the conversion range)!</translation>
    </message>
    <message>
        <source>Допустимо от %1 до %2</source>
        <translation>Allowed from %1 to %2</translation>
    </message>
    <message>
        <source>Допустимые границы зависят от датчика: выберите датчик.</source>
        <translation>The allowed limits depend on the sensor: choose a sensor.</translation>
    </message>
    <message>
        <source>с</source>
        <translation>s</translation>
    </message>
    <message>
        <source>Допустимо не более %1</source>
        <translation>Allowed up to %1</translation>
    </message>
    <message>
        <source>0 — фильтр отключен.</source>
        <translation>0 — the filter is off.</translation>
    </message>
    <message>
        <source>0 — фильтр отключен; иначе от %1 до %2%3.</source>
        <translation>0 — the filter is off; otherwise from %1 to %2%3.</translation>
    </message>
    <message>
        <source>Не учитывать</source>
        <translation>Ignore</translation>
    </message>
    <message>
        <source>Учитывать</source>
        <translation>Compensate</translation>
    </message>
    <message>
        <source>Значение %1 калибровки ЦАП, для данного режима работы ЦАП,
 должно быть между %2 и %3.</source>
        <translation>The %1 DAC calibration value, for this DAC mode,
 must be between %2 and %3.</translation>
    </message>
    <message>
        <source>Задайте калибровку кнопкой &quot;Калибровка ЦАП...&quot;.</source>
        <translation>Set the calibration with the &quot;DAC calibration...&quot; button.</translation>
    </message>
    <message>
        <source>Задайте калибровку полями DacCalLow (от %1 до %2) и DacCalHigh (от %3 до %4).</source>
        <translation>Set the calibration with the fields DacCalLow (%1 to %2) and DacCalHigh (%3 to %4).</translation>
    </message>
</context>
<context>
    <name>RegularFile</name>
    <message>
        <source>это не обычный файл</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>файл занят другой программой</source>
        <translation>the file is held by another program</translation>
    </message>
</context>
<context>
    <name>SensorCatalog</name>
    <message>
        <source>°С</source>
        <translation>°C</translation>
    </message>
    <message>
        <source>мА</source>
        <translation>mA</translation>
    </message>
    <message>
        <source>мВ</source>
        <translation>mV</translation>
    </message>
    <message>
        <source>В</source>
        <translation>V</translation>
    </message>
    <message>
        <source>Универсальный датчик 0-20 мА</source>
        <translation>Universal sensor 0-20 mA</translation>
    </message>
    <message>
        <source>Универсальный датчик 4-20 мА</source>
        <translation>Universal sensor 4-20 mA</translation>
    </message>
    <message>
        <source>Универсальный датчик 0-5 мА</source>
        <translation>Universal sensor 0-5 mA</translation>
    </message>
    <message>
        <source>Универсальный датчик -50 – 50 мВ</source>
        <translation>Universal sensor -50 – 50 mV</translation>
    </message>
    <message>
        <source>Универсальный датчик 0 – 1 В</source>
        <translation>Universal sensor 0 – 1 V</translation>
    </message>
    <message>
        <source>Термопара ТПР (B)</source>
        <translation>Thermocouple type B</translation>
    </message>
    <message>
        <source>Термопара ТЖК (J)</source>
        <translation>Thermocouple type J</translation>
    </message>
    <message>
        <source>Термопара ТХА (K)</source>
        <translation>Thermocouple type K</translation>
    </message>
    <message>
        <source>Термопара ТХК (L)</source>
        <translation>Thermocouple type L</translation>
    </message>
    <message>
        <source>Термопара ТНН (N)</source>
        <translation>Thermocouple type N</translation>
    </message>
    <message>
        <source>Термопара ТПП (R)</source>
        <translation>Thermocouple type R</translation>
    </message>
    <message>
        <source>Термопара ТПП (S)</source>
        <translation>Thermocouple type S</translation>
    </message>
    <message>
        <source>Термопара ТМК (T)</source>
        <translation>Thermocouple type T</translation>
    </message>
    <message>
        <source>Термопара ТВР (A-1)</source>
        <translation>Thermocouple type A-1</translation>
    </message>
    <message>
        <source>Термопара ТВР (A-2)</source>
        <translation>Thermocouple type A-2</translation>
    </message>
    <message>
        <source>Термопара ТВР (A-3)</source>
        <translation>Thermocouple type A-3</translation>
    </message>
    <message>
        <source>ТСМ (Cu 50) W100 = 1,4260</source>
        <translation>Copper RTD (Cu 50) W100 = 1.4260</translation>
    </message>
    <message>
        <source>ТСМ (50М) W100 = 1,4280</source>
        <translation>Copper RTD (50M) W100 = 1.4280</translation>
    </message>
    <message>
        <source>ТСП (Pt 50) W100 = 1,3850</source>
        <translation>Platinum RTD (Pt 50) W100 = 1.3850</translation>
    </message>
    <message>
        <source>ТСП (50П) W100 = 1,3910</source>
        <translation>Platinum RTD (50P) W100 = 1.3910</translation>
    </message>
    <message>
        <source>ТСМ (Cu 100) W100 = 1,4260</source>
        <translation>Copper RTD (Cu 100) W100 = 1.4260</translation>
    </message>
    <message>
        <source>ТСМ (100М) W100 = 1,4280</source>
        <translation>Copper RTD (100M) W100 = 1.4280</translation>
    </message>
    <message>
        <source>ТСП (Pt 100) W100 = 1,3850</source>
        <translation>Platinum RTD (Pt 100) W100 = 1.3850</translation>
    </message>
    <message>
        <source>ТСП (100П) W100 = 1,3910</source>
        <translation>Platinum RTD (100P) W100 = 1.3910</translation>
    </message>
    <message>
        <source>ТСН (Ni 100) W100 = 1,6170</source>
        <translation>Nickel RTD (Ni 100) W100 = 1.6170</translation>
    </message>
    <message>
        <source>ТСП (500П) W100 = 1,3910</source>
        <translation>Platinum RTD (500P) W100 = 1.3910</translation>
    </message>
    <message>
        <source>ТСП (Pt 500) W100 = 1,3850</source>
        <translation>Platinum RTD (Pt 500) W100 = 1.3850</translation>
    </message>
    <message>
        <source>ТСМ (Cu 500) W100 = 1,4260</source>
        <translation>Copper RTD (Cu 500) W100 = 1.4260</translation>
    </message>
    <message>
        <source>ТСМ (500М) W100 = 1,4280</source>
        <translation>Copper RTD (500M) W100 = 1.4280</translation>
    </message>
    <message>
        <source>ТСН (Ni500) W100 = 1,6170</source>
        <translation>Nickel RTD (Ni500) W100 = 1.6170</translation>
    </message>
    <message>
        <source>TCM W100 = 1,4260</source>
        <translation>Copper RTD W100 = 1.4260</translation>
    </message>
    <message>
        <source>ТСП (Pt 1K) W100 = 1,3850</source>
        <translation>Platinum RTD (Pt 1K) W100 = 1.3850</translation>
    </message>
    <message>
        <source>ТСП (1KП) W100 = 1,3910</source>
        <translation>Platinum RTD (1KP) W100 = 1.3910</translation>
    </message>
    <message>
        <source>ТСМ (Cu 1K) W100 = 1,4260</source>
        <translation>Copper RTD (Cu 1K) W100 = 1.4260</translation>
    </message>
    <message>
        <source>ТСМ (1KМ) W100 = 1,4280</source>
        <translation>Copper RTD (1KM) W100 = 1.4280</translation>
    </message>
    <message>
        <source>ТСН (Ni1K) W100 = 1,6170</source>
        <translation>Nickel RTD (Ni1K) W100 = 1.6170</translation>
    </message>
    <message>
        <source>°C</source>
        <translation>°C</translation>
    </message>
</context>
<context>
    <name>TemplateImage</name>
    <message>
        <source>Невозможно открыть файл образа EEPROM для данного датчика (%1)!</source>
        <translation>Cannot open the EEPROM image file for this sensor (%1)!</translation>
    </message>
    <message>
        <source>Чтение образа EEPROM прибора...</source>
        <translation>Reading the converter&apos;s EEPROM image...</translation>
    </message>
    <message>
        <source>Запись %1 каталога датчиков называет файл образа &quot;%2&quot; вне папки ImgEEPROM: такой файл не читается.</source>
        <translation>Record %1 of the sensor catalog names the image file &quot;%2&quot; outside the ImgEEPROM folder: such a file is not read.</translation>
    </message>
    <message>
        <source>Файл шаблона %1 искали в папке %2. Шаблоны датчиков поставляет производитель прибора: положите его файлы в эту папку или укажите папку с ними (в ней ImgEEPROM/) параметром --data-dir ПАПКА. Попробовать смену датчика без них можно на демонстрационном приборе: запустите программу с параметром --demo.</source>
        <translation>The template file %1 was looked for in the folder %2. Sensor templates come from the converter&apos;s manufacturer: put the manufacturer&apos;s files into this folder, or name a folder holding them (with ImgEEPROM/ in it) with --data-dir FOLDER. To try a sensor change without them, use the demo converter: start the program with --demo.</translation>
    </message>
</context>
</TS>
