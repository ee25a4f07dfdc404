<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru_RU">
<context>
    <name>CChangeMarks</name>
    <message>
        <source>Изменено значений: %1</source>
        <translation>Values changed: %1</translation>
    </message>
    <message>
        <source>Изменений нет</source>
        <translation>No changes</translation>
    </message>
    <message>
        <source>не число</source>
        <translation>not a number</translation>
    </message>
    <message>
        <source>датчик не из каталога</source>
        <translation>a sensor not in the catalog</translation>
    </message>
    <message>
        <source>%1, с другими данными датчика</source>
        <translation>%1, with other sensor data</translation>
    </message>
    <message>
        <source>не задана</source>
        <translation>not set</translation>
    </message>
    <message>
        <source>В приборе: %1</source>
        <translation>In the converter: %1</translation>
    </message>
    <message>
        <source>Изменятся и байты 80-91 образа, которых нет на странице.</source>
        <translation>Bytes 80-91 of the image, which the page does not show, will change too.</translation>
    </message>
</context>
<context>
    <name>CDlgCalibrDAC</name>
    <message>
        <source>Калибровка ЦАП</source>
        <translation>DAC calibration</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Калибровки ЦАП:</source>
        <translation>DAC calibrations:</translation>
    </message>
    <message>
        <source>мА</source>
        <translation>mA</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Границы преобразования:</source>
        <translation>Conversion limits:</translation>
    </message>
</context>
<context>
    <name>CDlgChangeSensor</name>
    <message>
        <source>Выбор датчика</source>
        <translation>Choose a sensor</translation>
    </message>
    <message>
        <source>Выберите тип датчика:</source>
        <translation>Choose the sensor type:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>CDlgHistory</name>
    <message>
        <source>История</source>
        <translation>History</translation>
    </message>
    <message>
        <source>Копии настроек, сохранённые для этого прибора:</source>
        <translation>Copies of the settings kept for this converter:</translation>
    </message>
    <message>
        <source>Время</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Событие</source>
        <translation>Event</translation>
    </message>
    <message>
        <source>Датчик</source>
        <translation>Sensor</translation>
    </message>
    <message>
        <source>Отличий</source>
        <translation>Differences</translation>
    </message>
    <message>
        <source>Сколько значений страницы изменит загрузка копии</source>
        <translation>How many values of the page loading the copy would change</translation>
    </message>
    <message>
        <source>Копий для этого прибора нет.</source>
        <translation>There are no copies for this converter.</translation>
    </message>
    <message>
        <source>Загрузить</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>записана</source>
        <translation>written</translation>
    </message>
    <message>
        <source>прочитана</source>
        <translation>read</translation>
    </message>
    <message>
        <source>файл не читается</source>
        <translation>file cannot be read</translation>
    </message>
    <message>
        <source>нет в каталоге</source>
        <translation>not in the catalog</translation>
    </message>
    <message>
        <source>Станция</source>
        <translation>Station</translation>
    </message>
    <message>
        <source>копия станции %1 от %2</source>
        <translation>the copy made by station %1 at %2</translation>
    </message>
    <message>
        <source>Снова прочитана</source>
        <translation>Read again</translation>
    </message>
    <message>
        <source>Когда тот же образ был прочитан из прибора в последний раз</source>
        <translation>When the same image was last read from the converter</translation>
    </message>
    <message>
        <source>Список копий запрашивается у хранилища...</source>
        <translation>Asking the store for the copies...</translation>
    </message>
    <message>
        <source>(дата в будущем)</source>
        <translation>(dated in the future)</translation>
    </message>
    <message>
        <source>Копия датирована позже, чем показывают часы этого компьютера: часы станции, что её сделала, спешат, или дата повреждена.</source>
        <translation>The copy is dated later than this computer&apos;s clock shows: the clock of the station that made it runs ahead, or the date is damaged.</translation>
    </message>
</context>
<context>
    <name>CDlgRecordPreview</name>
    <message>
        <source>Протокол настройки</source>
        <translation>Configuration record</translation>
    </message>
    <message>
        <source>Протокол настройки %1</source>
        <translation>Configuration record %1</translation>
    </message>
    <message>
        <source>Сохранить в PDF...</source>
        <translation>Save as PDF...</translation>
    </message>
    <message>
        <source>Сохранить протокол настройки</source>
        <translation>Save the configuration record</translation>
    </message>
    <message>
        <source>Документы PDF (*.pdf)</source>
        <translation>PDF documents (*.pdf)</translation>
    </message>
</context>
<context>
    <name>CDlgStore</name>
    <message>
        <source>Хранилище копий</source>
        <translation>Store of copies</translation>
    </message>
    <message>
        <source>Копии образов и записи о настройке приборов хранятся в:</source>
        <translation>Image copies and provisioning records are kept in:</translation>
    </message>
    <message>
        <source>Проверить</source>
        <translation>Check</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Проверка...</source>
        <translation>Checking...</translation>
    </message>
    <message>
        <source>Хранилище отвечает, версия схемы %1.</source>
        <translation>The store answers, schema version %1.</translation>
    </message>
    <message>
        <source>Папка доступна для записи.</source>
        <translation>The folder can be written.</translation>
    </message>
    <message>
        <source>Пусто: папка по умолчанию на этой станции. Другая папка, или база данных завода: postgresql://пользователь@сервер:порт/база (пароль берётся из %1 или PGPASSWORD).</source>
        <translation>Empty: the default folder on this station. Another folder, or the plant&apos;s database: postgresql://user@host:port/dbname (the password is taken from %1 or PGPASSWORD).</translation>
    </message>
</context>
<context>
    <name>CMessageBoxReporter</name>
    <message>
        <source>Да</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Нет</source>
        <translation>No</translation>
    </message>
</context>
<context>
    <name>CProgressDlg</name>
    <message>
        <source>Подождите...</source>
        <translation>Please wait...</translation>
    </message>
</context>
<context>
    <name>DataExchange</name>
    <message>
        <source>Введите число.</source>
        <translation>Please enter a number.</translation>
    </message>
</context>
<context>
    <name>ImageFileDialogs</name>
    <message>
        <source>Образы параметров (*.img);;Все файлы (*)</source>
        <translation>Parameter images (*.img);;All files (*)</translation>
    </message>
    <message>
        <source>Открыть образ параметров</source>
        <translation>Open a parameter image</translation>
    </message>
    <message>
        <source>Сохранить образ параметров</source>
        <translation>Save the parameter image</translation>
    </message>
</context>
</TS>
