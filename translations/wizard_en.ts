<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru_RU">
<context>
    <name>CAboutDlg</name>
    <message>
        <source>&amp;О программе Конфигуратор Dravo...</source>
        <translation>&amp;About Dravo Configurator...</translation>
    </message>
    <message>
        <source>О программе Конфигуратор Dravo</source>
        <translation>About Dravo Configurator</translation>
    </message>
    <message>
        <source>Конфигуратор нормирующего преобразователя Dravo</source>
        <translation>Configurator for the Dravo normalizing converter</translation>
    </message>
    <message>
        <source>Версия %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Свободная программа, лицензия MIT, 2025 г.</source>
        <translation>Free software, MIT licence, 2025</translation>
    </message>
</context>
<context>
    <name>CDravoDlg</name>
    <message>
        <source>Далее &gt;&gt;</source>
        <translation>Next &gt;&gt;</translation>
    </message>
    <message>
        <source>Записать</source>
        <translation>Write</translation>
    </message>
    <message>
        <source>&lt;&lt; Назад</source>
        <translation>&lt;&lt; Back</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Этап 1	Подключение прибора и чтение настроек</source>
        <translation>Stage 1	Connecting the converter and reading its settings</translation>
    </message>
    <message>
        <source>Этап 2	Настройка параметров и запись в прибор</source>
        <translation>Stage 2	Editing parameters and writing to the converter</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Прибор не подключен</source>
        <translation>Converter not connected</translation>
    </message>
    <message>
        <source>Прибор подключен</source>
        <translation>Converter connected</translation>
    </message>
    <message>
        <source>прибор %1 · %2</source>
        <translation>converter %1 · %2</translation>
    </message>
    <message>
        <source>нужен графический экран (DISPLAY не задан); без экрана запустите программу через xvfb-run -a dravo-configurator или используйте dravo-cli.</source>
        <translation>needs a display (DISPLAY is not set); without one, run it as xvfb-run -a dravo-configurator or use dravo-cli.</translation>
    </message>
    <message>
        <source>прибор %1 · прервана запись · %2</source>
        <translation>converter %1 · interrupted write · %2</translation>
    </message>
    <message>
        <source>демонстрация</source>
        <translation>demo</translation>
    </message>
    <message>
        <source>демонстрация — %1</source>
        <translation>demo — %1</translation>
    </message>
</context>
<context>
    <name>CNetPortsDlg</name>
    <message>
        <source>Сетевые порты...</source>
        <translation>Network ports...</translation>
    </message>
    <message>
        <source>Сетевые порты</source>
        <translation>Network ports</translation>
    </message>
    <message>
        <source>Приборы за серверами последовательных портов ищутся вместе с портами компьютера.
rfc2217://УЗЕЛ:ПОРТ — линию настраивает программа (RFC 2217);
socket://УЗЕЛ:ПОРТ — порт уже настроен на сервере: 9600 бод, 8 бит, без чётности, 2 стоп-бита.</source>
        <translation>Converters behind serial device servers are searched together with the computer&apos;s ports.
rfc2217://HOST:PORT — the program sets up the line (RFC 2217);
socket://HOST:PORT — the port is already set up on the server: 9600 baud, 8 data bits, no parity, 2 stop bits.</translation>
    </message>
    <message>
        <source>Добавить</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Не добавлен: %1.</source>
        <translation>Not added: %1.</translation>
    </message>
    <message>
        <source>В списке не больше %1 портов.</source>
        <translation>The list holds at most %1 ports.</translation>
    </message>
</context>
<context>
    <name>CPage1</name>
    <message>
        <source>Выбрать другой порт, к которому подключен прибор:</source>
        <translation>Choose another port the converter is connected to:</translation>
    </message>
    <message>
        <source>Прибор не обнаружен.</source>
        <translation>Converter not found.</translation>
    </message>
    <message>
        <source>Повторить поиск</source>
        <translation>Search again</translation>
    </message>
    <message>
        <source>Повторить поиск (F5)</source>
        <translation>Search again (F5)</translation>
    </message>
    <message>
        <source>Порт</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Состояние</source>
        <translation>State</translation>
    </message>
    <message>
        <source>Адаптер</source>
        <translation>Adapter</translation>
    </message>
    <message>
        <source> (№ %1)</source>
        <translation> (S/N %1)</translation>
    </message>
</context>
<context>
    <name>CPage2</name>
    <message>
        <source>Тип датчика:</source>
        <translation>Sensor type:</translation>
    </message>
    <message>
        <source>Тип датчика</source>
        <translation>Sensor type</translation>
    </message>
    <message>
        <source>Изменить...</source>
        <translation>Change...</translation>
    </message>
    <message>
        <source>Калибровка ЦАП...</source>
        <translation>DAC calibration...</translation>
    </message>
    <message>
        <source>Файл</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Открыть...</source>
        <translation>Open...</translation>
    </message>
    <message>
        <source>Сохранить...</source>
        <translation>Save...</translation>
    </message>
    <message>
        <source>История...</source>
        <translation>History...</translation>
    </message>
    <message>
        <source>В файле %1 датчик, которого нет в каталоге (класс %2, тип %3). Файл не загружен.</source>
        <translation>The file %1 holds a sensor that is not in the catalog (class %2, type %3). The file was not loaded.</translation>
    </message>
    <message>
        <source>Протокол настройки...</source>
        <translation>Configuration record...</translation>
    </message>
</context>
<context>
    <name>CServiceMenu</name>
    <message>
        <source>Сервис</source>
        <translation>Service</translation>
    </message>
    <message>
        <source>Хранилище копий...</source>
        <translation>Store of copies...</translation>
    </message>
    <message>
        <source>Язык</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Язык будет изменён при следующем запуске программы.</source>
        <translation>The language will change the next time the program starts.</translation>
    </message>
    <message>
        <source>Копии образов сохраняются в %1.</source>
        <translation>Image copies are kept in %1.</translation>
    </message>
</context>
<context>
    <name>CTraceDlg</name>
    <message>
        <source>Журнал обмена...</source>
        <translation>Exchange log...</translation>
    </message>
    <message>
        <source>Журнал обмена с прибором</source>
        <translation>Exchange log with the converter</translation>
    </message>
    <message>
        <source>Обновить</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Сохранить...</source>
        <translation>Save...</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Не удалось сохранить журнал в файл %1: %2</source>
        <translation>Could not save the log to the file %1: %2</translation>
    </message>
    <message>
        <source>Сохранить журнал обмена</source>
        <translation>Save the exchange log</translation>
    </message>
    <message>
        <source>Текст (*.txt *.log)</source>
        <translation>Text (*.txt *.log)</translation>
    </message>
</context>
<context>
    <name>CWizardFlow</name>
    <message>
        <source>Дописать</source>
        <translation>Finish</translation>
    </message>
    <message>
        <source>Вернуть прежние</source>
        <translation>Restore earlier</translation>
    </message>
    <message>
        <source>Оставить как есть</source>
        <translation>Leave as it is</translation>
    </message>
    <message>
        <source>Дописать начатую запись, вернуть прежние настройки или оставить прибор как есть?</source>
        <translation>Finish the write, put the earlier settings back, or leave the converter as it is?</translation>
    </message>
    <message>
        <source>Дописать начатую запись или оставить прибор как есть?</source>
        <translation>Finish the write, or leave the converter as it is?</translation>
    </message>
</context>
<context>
    <name>Pictures</name>
    <message>
        <source>конфигуратор</source>
        <translation>configurator</translation>
    </message>
</context>
</TS>
