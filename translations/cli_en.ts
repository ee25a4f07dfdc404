<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru_RU">
<context>
    <name>CProvisionDisplay</name>
    <message>
        <source>, прибор %1</source>
        <translation>, converter %1</translation>
    </message>
    <message>
        <source>, %1 с</source>
        <translation>, %1 s</translation>
    </message>
    <message>
        <source>ждёт очереди</source>
        <translation>waiting for its turn</translation>
    </message>
    <message>
        <source>Приборов в работе: %1, ждут очереди: %2, готово: %3, с ошибками: %4</source>
        <translation>Converters in progress: %1, waiting: %2, done: %3, with errors: %4</translation>
    </message>
</context>
<context>
    <name>CProvisionRun</name>
    <message>
        <source>Ожидание приборов. Ctrl-C: итог и выход.</source>
        <translation>Waiting for converters. Ctrl-C: summary and exit.</translation>
    </message>
    <message>
        <source>: не записывается</source>
        <translation>: not written</translation>
    </message>
    <message>
        <source>Ни один прибор не найден.</source>
        <translation>No converter found.</translation>
    </message>
    <message>
        <source>Итого приборов: %1; %2.</source>
        <translation>Converters in all: %1; %2.</translation>
    </message>
    <message>
        <source>Не проверены порты (заняты или недоступны): %1.</source>
        <translation>Ports not checked (busy or unavailable): %1.</translation>
    </message>
    <message>
        <source>Прерывание: приборы, запись в которые не начата, не записываются; запись начатая доводится до конца (приборов в работе: %1). Ещё раз Ctrl-C: прервать сразу.</source>
        <translation>Interrupted: converters whose write has not begun are not written; a write already begun is finished (converters in progress: %1). Ctrl-C again: stop at once.</translation>
    </message>
    <message>
        <source>Приборы с ошибками:</source>
        <translation>Converters that failed:</translation>
    </message>
    <message>
        <source>--jobs %1: предел открытых файлов позволяет работать одновременно не больше чем с %2 приборами.</source>
        <translation>--jobs %1: the limit of open files allows at most %2 converters at once.</translation>
    </message>
    <message>
        <source>Прибор не ответил на портах: %1.</source>
        <translation>No converter answered on the ports: %1.</translation>
    </message>
</context>
<context>
    <name>CliMain</name>
    <message>
        <source>Не задана команда.</source>
        <translation>No command given.</translation>
    </message>
    <message>
        <source>Неизвестная команда: %1</source>
        <translation>Unknown command: %1</translation>
    </message>
    <message>
        <source>Прервано сигналом %1 после окончания записи образа.</source>
        <translation>Stopped by %1 after the image write had finished.</translation>
    </message>
    <message>
        <source>--trace %1: этот файл команда сама читает или пишет; журнал туда не пишется.</source>
        <translation>--trace %1: the command itself reads or writes this file; no log is written there.</translation>
    </message>
    <message>
        <source>Выводить один объект JSON.</source>
        <translation>Print one JSON object.</translation>
    </message>
    <message>
        <source>Не хранить копии прочитанных и записанных образов.</source>
        <translation>Keep no copies of the images read and written.</translation>
    </message>
    <message>
        <source>Эта справка.</source>
        <translation>This help.</translation>
    </message>
    <message>
        <source>Использование: dravo-cli [параметры] COMMAND ...</source>
        <translation>Usage: dravo-cli [options] COMMAND ...</translation>
    </message>
    <message>
        <source>Команды:</source>
        <translation>Commands:</translation>
    </message>
    <message>
        <source>Код завершения: 0 успех, 1 прибор не найден или не прочитан, запись или проверка не удалась, 2 ошибка вызова или файла, 3 не пройдена проверка параметров.</source>
        <translation>Exit status: 0 success, 1 converter not reached or read, write or verify failed, 2 usage or file error, 3 a parameter check failed.</translation>
    </message>
    <message>
        <source>Использование: dravo-cli [общие параметры] %1</source>
        <translation>Usage: dravo-cli [global options] %1</translation>
    </message>
    <message>
        <source>--ports %1 %2: оболочка раскрыла шаблон в имена файлов. Возьмите шаблон в кавычки: --ports &apos;%3*&apos;</source>
        <translation>--ports %1 %2: the shell expanded the pattern into file names. Put the pattern in quotes: --ports &apos;%3*&apos;</translation>
    </message>
</context>
<context>
    <name>CommandSession</name>
    <message>
        <source>Не задан порт (--port P).</source>
        <translation>No port given (--port P).</translation>
    </message>
    <message>
        <source>Прибор уже хранит эти значения: ничего не записано.</source>
        <translation>The converter holds these values already: nothing written.</translation>
    </message>
</context>
<context>
    <name>Commands</name>
    <message>
        <source>36 датчиков каталога</source>
        <translation>the 36 sensors of the catalog</translation>
    </message>
    <message>
        <source>список портов, у каждого его состояние (ничего не открывает и не посылает)</source>
        <translation>the port list, each port with its state (opens and sends nothing)</translation>
    </message>
    <message>
        <source>поиск прибора на перечисленных портах, у каждого порта его состояние (код 1: ни один не ответил)</source>
        <translation>find the converter on the listed ports, each with its state (exit 1: none answered)</translation>
    </message>
    <message>
        <source>версии прибора и его загрузчика</source>
        <translation>the converter&apos;s device and bootloader versions</translation>
    </message>
    <message>
        <source>версии, затем образ; выводит его поля; в FILE записываются 512 байт</source>
        <translation>versions, then the image; prints its fields; FILE gets the 512 bytes</translation>
    </message>
    <message>
        <source>поля файла образа</source>
        <translation>the fields of an image file</translation>
    </message>
    <message>
        <source>поля, которыми различаются два образа, каждый из файла или port:P (из прибора); код 0 равны, 1 различаются, 2 ошибка</source>
        <translation>the fields that differ between two images, each a file or port:P (a converter); exit 0 equal, 1 different, 2 error</translation>
    </message>
    <message>
        <source>копии каждого прочитанного или записанного образа по приборам, со всех рабочих мест хранилища: время, прочитан или записан, рабочее место, датчик, файл</source>
        <translation>the copies kept of every image read or written, by unit, from every station of the store: time, read or written, station, sensor, file</translation>
    </message>
    <message>
        <source>check: отвечает ли хранилище, и версия его схемы (код 1: не отвечает); sync: передать в базу то, что это рабочее место сохранило, пока она не отвечала; get: копию (последнюю или времени T, как его даёт history --json) в FILE</source>
        <translation>check: whether the store answers, and its schema version (exit 1: it does not); sync: send a database what this station kept while it did not answer; get: a copy (the newest, or the one of time T as history --json gives it) into FILE</translation>
    </message>
    <message>
        <source>протокол настройки файла образа или того, что хранит прибор: одна страница A4 (PDF) с настройками, графиком характеристики и QR-кодом прибора и SHA-256 образа</source>
        <translation>the configuration record of an image file or of what a converter holds: one A4 page (PDF) with the settings, the characteristic drawn and a QR code of the unit and the image&apos;s SHA-256</translation>
    </message>
    <message>
        <source>настройки из FILE в прибор, с сохранением собственных байтов прибора; затем чтение назад и сравнение</source>
        <translation>FILE&apos;s configuration into the converter, keeping the converter&apos;s own bytes; then read back and compared</translation>
    </message>
    <message>
        <source>сменить датчик на запись INDEX каталога: из её шаблона берутся тип датчика, границы преобразования (RangeLow, RangeHigh), ColdJunction и PeakFilterBand; DacMode, DacAlarm, DacCalLow, DacCalHigh, LpfTimeConst и собственные байты прибора остаются; с --file в файле образа</source>
        <translation>change the sensor to catalog record INDEX: its template brings the sensor type, the conversion limits (RangeLow, RangeHigh), ColdJunction and PeakFilterBand; DacMode, DacAlarm, DacCalLow, DacCalHigh, LpfTimeConst and the converter&apos;s own bytes stay; with --file in an image file</translation>
    </message>
    <message>
        <source>дописать запись, прерванную на полпути (программа завершилась, пропало питание), через ту же проверку и контрольное чтение; с --restore вернуть прежние настройки прибора (код 1: прерванной записи нет, 2: прежние неизвестны)</source>
        <translation>finish a write that was cut short (the program ended, the power went) through the same checks and read-back; with --restore put the converter&apos;s earlier settings back (status 1: no interrupted write, 2: the earlier settings are not known)</translation>
    </message>
    <message>
        <source>изменить поля: %1; с --file в файле образа, с теми же проверками</source>
        <translation>change fields: %1; with --file in an image file, with the same checks</translation>
    </message>
    <message>
        <source>настройки из FILE во все найденные приборы сразу, каждый со своими собственными байтами, с проверкой для каждого прибора, затем чтение назад и сравнение; --report дописывает строку на прибор; --records пишет протокол (PDF) каждого проверенного прибора в DIR; --watch остаётся и берёт каждый подключённый прибор (Ctrl-C: итог); --jobs не больше N приборов одновременно (по умолчанию столько, сколько позволяет предел открытых файлов), остальные ждут очереди</source>
        <translation>FILE&apos;s configuration into every converter found, all at once, each keeping its own bytes, checked against each unit, then read back and compared; --report appends a row per unit; --records writes a record (PDF) of each proved unit into DIR; --watch stays and takes every converter plugged in (Ctrl-C: summary); --jobs at most N converters at once (by default as many as the limit of open files allows), the others wait for their turn</translation>
    </message>
</context>
<context>
    <name>ConfigCommands</name>
    <message>
        <source>%1: неизвестный параметр %2</source>
        <translation>%1: unknown option %2</translation>
    </message>
    <message>
        <source>%1: не задано значение %2</source>
        <translation>%1: no value given for %2</translation>
    </message>
    <message>
        <source>%1: --file не сочетается с --port и --no-verify</source>
        <translation>%1: --file does not go with --port or --no-verify</translation>
    </message>
    <message>
        <source>%1: не задан порт (--port P)</source>
        <translation>%1: no port given (--port P)</translation>
    </message>
    <message>
        <source> Проверено чтением.</source>
        <translation> Verified by reading back.</translation>
    </message>
    <message>
        <source>Файл %1 изменён.</source>
        <translation>File %1 changed.</translation>
    </message>
    <message>
        <source>read: лишний аргумент: %1</source>
        <translation>read: unexpected argument: %1</translation>
    </message>
    <message>
        <source>write: лишний аргумент: %1</source>
        <translation>write: unexpected argument: %1</translation>
    </message>
    <message>
        <source>write: не задан файл образа (--in FILE)</source>
        <translation>write: no image file given (--in FILE)</translation>
    </message>
    <message>
        <source>sensor: нужен один номер датчика (0..%1)</source>
        <translation>sensor: one sensor number is needed (0..%1)</translation>
    </message>
    <message>
        <source>sensor: нет датчика с номером %1 (0..%2)</source>
        <translation>sensor: there is no sensor number %1 (0..%2)</translation>
    </message>
    <message>
        <source>Значения полей не изменились.</source>
        <translation>No field value changed.</translation>
    </message>
</context>
<context>
    <name>DeviceCommands</name>
    <message>
        <source>, № %1</source>
        <translation>, S/N %1</translation>
    </message>
    <message>
        <source>ports: лишний аргумент: %1</source>
        <translation>ports: unexpected argument: %1</translation>
    </message>
    <message>
        <source>search: лишний аргумент: %1</source>
        <translation>search: unexpected argument: %1</translation>
    </message>
    <message>
        <source>versions: лишний аргумент: %1</source>
        <translation>versions: unexpected argument: %1</translation>
    </message>
    <message>
        <source>versions: не задан порт (--port P)</source>
        <translation>versions: no port given (--port P)</translation>
    </message>
</context>
<context>
    <name>DiffCommand</name>
    <message>
        <source>diff: неизвестный параметр %1</source>
        <translation>diff: unknown option %1</translation>
    </message>
    <message>
        <source>diff: нужны два образа: файлы или port:ПОРТ</source>
        <translation>diff: two images are needed: files or port:PORT</translation>
    </message>
    <message>
        <source>Образы совпадают.</source>
        <translation>The images are the same.</translation>
    </message>
    <message>
        <source>Собственные байты прибора различаются: %1</source>
        <translation>The converter&apos;s own bytes differ: %1</translation>
    </message>
    <message>
        <source>Прочие байты различаются: %1</source>
        <translation>Other bytes differ: %1</translation>
    </message>
</context>
<context>
    <name>HistoryCommand</name>
    <message>
        <source>записана</source>
        <translation>written</translation>
    </message>
    <message>
        <source>прочитана</source>
        <translation>read</translation>
    </message>
    <message>
        <source>history: лишний аргумент: %1</source>
        <translation>history: unexpected argument: %1</translation>
    </message>
    <message>
        <source>history: копии не ведутся (--no-backup)</source>
        <translation>history: no copies are kept (--no-backup)</translation>
    </message>
    <message>
        <source>history: копий прибора %1 нет в %2</source>
        <translation>history: there are no copies of converter %1 in %2</translation>
    </message>
    <message>
        <source>файл не читается</source>
        <translation>file cannot be read</translation>
    </message>
    <message>
        <source>снова прочитана %1</source>
        <translation>read again %1</translation>
    </message>
    <message>
        <source>пишется</source>
        <translation>writing</translation>
    </message>
    <message>
        <source>записана без проверки</source>
        <translation>written, not verified</translation>
    </message>
    <message>
        <source>не записана</source>
        <translation>not written</translation>
    </message>
    <message>
        <source>прервана</source>
        <translation>interrupted</translation>
    </message>
    <message>
        <source>заменена</source>
        <translation>superseded</translation>
    </message>
    <message>
        <source>записано блоков %1 из %2</source>
        <translation>%1 of %2 blocks written</translation>
    </message>
    <message>
        <source>(дата в будущем)</source>
        <translation>(dated in the future)</translation>
    </message>
    <message>
        <source>Копий с датой в будущем: %1 (часы станции, что их сделала, спешат, или дата повреждена); ни одна из них не считается самой новой.</source>
        <translation>Copies dated in the future: %1 (the clock of the station that made them runs ahead, or the date is damaged); none of them counts as the newest.</translation>
    </message>
    <message>
        <source>Прибор</source>
        <translation>Unit</translation>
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
        <source>Станция</source>
        <translation>Station</translation>
    </message>
    <message>
        <source>Датчик</source>
        <translation>Sensor</translation>
    </message>
    <message>
        <source>Примечание</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>Файл</source>
        <translation>File</translation>
    </message>
</context>
<context>
    <name>ImageReport</name>
    <message>
        <source>нет в каталоге</source>
        <translation>not in the catalog</translation>
    </message>
</context>
<context>
    <name>OfflineCommands</name>
    <message>
        <source>catalog: лишний аргумент: %1</source>
        <translation>catalog: unexpected argument: %1</translation>
    </message>
    <message>
        <source>%1  %2  класс %3 тип %4  %5 .. %6 %7</source>
        <translation>%1  %2  class %3 type %4  %5 .. %6 %7</translation>
    </message>
    <message>
        <source>show: нужен ровно один файл образа</source>
        <translation>show: exactly one image file is needed</translation>
    </message>
</context>
<context>
    <name>ProvisionCommand</name>
    <message>
        <source>provision: не задано значение %1</source>
        <translation>provision: no value given for %1</translation>
    </message>
    <message>
        <source>provision: неизвестный параметр %1</source>
        <translation>provision: unknown option %1</translation>
    </message>
    <message>
        <source>provision: лишний аргумент: %1</source>
        <translation>provision: unexpected argument: %1</translation>
    </message>
    <message>
        <source>provision: не задан файл образа (--in FILE)</source>
        <translation>provision: no image file given (--in FILE)</translation>
    </message>
    <message>
        <source>provision: в папку протоколов %1 нельзя записать</source>
        <translation>provision: the records folder %1 cannot be written to</translation>
    </message>
    <message>
        <source>provision: --jobs ждёт число приборов не меньше 1: %1</source>
        <translation>provision: --jobs takes a number of converters, at least 1: %1</translation>
    </message>
</context>
<context>
    <name>ProvisionReport</name>
    <message>
        <source>Не удаётся открыть файл отчёта %1: %2</source>
        <translation>Cannot open the report file %1: %2</translation>
    </message>
    <message>
        <source>Не удаётся дописать файл отчёта %1: %2</source>
        <translation>Cannot append to the report file %1: %2</translation>
    </message>
</context>
<context>
    <name>ProvisionUnit</name>
    <message>
        <source>готово</source>
        <translation>done</translation>
    </message>
    <message>
        <source>проверка не пройдена, не записан</source>
        <translation>check failed, not written</translation>
    </message>
    <message>
        <source>не прочитан, не записан</source>
        <translation>not read, not written</translation>
    </message>
    <message>
        <source>ошибка записи</source>
        <translation>write error</translation>
    </message>
    <message>
        <source>запись не подтверждена</source>
        <translation>write not confirmed</translation>
    </message>
    <message>
        <source>запись отклонена прибором</source>
        <translation>write rejected by the converter</translation>
    </message>
    <message>
        <source>подключение</source>
        <translation>connecting</translation>
    </message>
    <message>
        <source>чтение</source>
        <translation>reading</translation>
    </message>
    <message>
        <source>сверка прибора</source>
        <translation>identifying the converter</translation>
    </message>
    <message>
        <source>запись</source>
        <translation>writing</translation>
    </message>
    <message>
        <source>контрольное чтение</source>
        <translation>reading back</translation>
    </message>
    <message>
        <source>записан без контрольного чтения</source>
        <translation>written, not verified</translation>
    </message>
    <message>
        <source>прерван, ничего не записано</source>
        <translation>interrupted, nothing written</translation>
    </message>
    <message>
        <source>смешанный: %1 / %2</source>
        <translation>mixed: %1 / %2</translation>
    </message>
    <message>
        <source>Найдена прерванная запись (записано блоков %1 из %2).</source>
        <translation>An interrupted write was found (%1 of %2 blocks written).</translation>
    </message>
    <message>
        <source>прибор не ответил, не записан</source>
        <translation>no converter answered, not written</translation>
    </message>
    <message>
        <source>порт не открыт, не записан</source>
        <translation>port not opened, not written</translation>
    </message>
</context>
<context>
    <name>RecordCommand</name>
    <message>
        <source>record: не задано значение --out</source>
        <translation>record: no value given for --out</translation>
    </message>
    <message>
        <source>record: неизвестный параметр %1</source>
        <translation>record: unknown option %1</translation>
    </message>
    <message>
        <source>record: нужен ровно один образ: файл или port:ПОРТ</source>
        <translation>record: exactly one image is needed: a file or port:PORT</translation>
    </message>
    <message>
        <source>record: не задан файл протокола (--out X.pdf)</source>
        <translation>record: no record file given (--out X.pdf)</translation>
    </message>
    <message>
        <source>Протокол записан: %1</source>
        <translation>Record written: %1</translation>
    </message>
</context>
<context>
    <name>ResumeCommand</name>
    <message>
        <source>resume: лишний аргумент: %1</source>
        <translation>resume: unexpected argument: %1</translation>
    </message>
    <message>
        <source>resume: не задан порт (--port P)</source>
        <translation>resume: no port given (--port P)</translation>
    </message>
    <message>
        <source>У прибора %1 нет прерванной записи.</source>
        <translation>Converter %1 has no interrupted write.</translation>
    </message>
    <message>
        <source>Прежние настройки прибора %1 неизвестны: вернуть их нельзя.</source>
        <translation>The earlier settings of converter %1 are not known: they cannot be put back.</translation>
    </message>
</context>
<context>
    <name>SetAssignments</name>
    <message>
        <source>set: %1: %2 или %3</source>
        <translation>set: %1: %2 or %3</translation>
    </message>
    <message>
        <source>set: не задано ни одного поля (ИМЯ=ЗНАЧЕНИЕ)</source>
        <translation>set: no field given (NAME=VALUE)</translation>
    </message>
    <message>
        <source>set: ожидалось ИМЯ=ЗНАЧЕНИЕ: %1</source>
        <translation>set: expected NAME=VALUE: %1</translation>
    </message>
    <message>
        <source>set: неизвестное поле %1 (поля: %2).</source>
        <translation>set: unknown field %1 (fields: %2).</translation>
    </message>
    <message>
        <source>set: %1: не число: %2</source>
        <translation>set: %1: not a number: %2</translation>
    </message>
    <message>
        <source>set: %1: нужно целое число: %2</source>
        <translation>set: %1: a whole number is needed: %2</translation>
    </message>
    <message>
        <source>set: %1: не задано значение (%1=ЧИСЛО)</source>
        <translation>set: %1: no value given (%1=NUMBER)</translation>
    </message>
</context>
<context>
    <name>StoreCommand</name>
    <message>
        <source>%1: отвечает, версия схемы %2</source>
        <translation>%1: answers, schema version %2</translation>
    </message>
    <message>
        <source>%1: папка доступна для записи</source>
        <translation>%1: the folder can be written</translation>
    </message>
    <message>
        <source>store sync: копии хранятся в папке %1, передавать нечего (база задаётся --store postgresql://...)</source>
        <translation>store sync: the copies are kept in the folder %1, there is nothing to send (a database is given with --store postgresql://...)</translation>
    </message>
    <message>
        <source>Не прочитаны и не переданы файлы копий: %1.</source>
        <translation>Copy files that could not be read and were not sent: %1.</translation>
    </message>
    <message>
        <source>store get: лишний аргумент: %1</source>
        <translation>store get: unexpected argument: %1</translation>
    </message>
    <message>
        <source>store get: нужны --unit FINGERPRINT и --out FILE</source>
        <translation>store get: --unit FINGERPRINT and --out FILE are needed</translation>
    </message>
    <message>
        <source>store get: время не читается: %1 (ожидается как в history --json)</source>
        <translation>store get: the time cannot be read: %1 (expected as history --json gives it)</translation>
    </message>
    <message>
        <source>store get: копии прибора %1 за %2 нет в %3</source>
        <translation>store get: no copy of unit %1 at %2 in %3</translation>
    </message>
    <message>
        <source>store get: копий прибора %1 нет в %2</source>
        <translation>store get: no copies of unit %1 in %2</translation>
    </message>
    <message>
        <source>store: ожидается check, sync или get</source>
        <translation>store: expected check, sync or get</translation>
    </message>
    <message>
        <source>store: копии не ведутся (--no-backup)</source>
        <translation>store: no copies are kept (--no-backup)</translation>
    </message>
    <message>
        <source>store: лишний аргумент: %1</source>
        <translation>store: unexpected argument: %1</translation>
    </message>
    <message>
        <source>Передано в %1 из %2: копий %3, записей о настройке %4, записей журнала записей %5.</source>
        <translation>Sent to %1 from %2: %3 copies, %4 provisioning records, %5 write journal records.</translation>
    </message>
    <message>
        <source>store get: позднейшие копии прибора %1 (%2) повреждены или датированы будущим временем; взята копия от %3</source>
        <translation>store get: the later copies of unit %1 (%2) are damaged or dated in the future; took the copy of %3</translation>
    </message>
    <message>
        <source>store get: ни одну копию прибора %1 в %2 нельзя взять: %3</source>
        <translation>store get: no copy of unit %1 in %2 can be taken: %3</translation>
    </message>
    <message>
        <source>дата в будущем</source>
        <translation>dated in the future</translation>
    </message>
</context>
</TS>
