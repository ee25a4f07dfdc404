<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru_RU">
<context>
    <name>BackupStore</name>
    <message>
        <source>Невозможно создать папку %1</source>
        <translation>Cannot create the folder %1</translation>
    </message>
    <message>
        <source>Невозможно записать файл %1: %2</source>
        <translation>Cannot write the file %1: %2</translation>
    </message>
    <message>
        <source>Время повторного чтения копии не сохранено:
%1
Настройки прибора не затронуты.</source>
        <translation>The time of reading the same image again was not saved:
%1
The converter&apos;s settings are untouched.</translation>
    </message>
    <message>
        <source>Копия образа не сохранена:
%1
Настройки прибора не затронуты.</source>
        <translation>The backup copy of the image was not saved:
%1
The converter&apos;s settings are untouched.</translation>
    </message>
    <message>
        <source>Запись о настройке прибора не сохранена в %1: %2</source>
        <translation>The provisioning record was not kept in %1: %2</translation>
    </message>
    <message>
        <source>Папку %1 дольше %2 с занимает другая программа: копия сохранена отдельным файлом %3, без сравнения с прежними.</source>
        <translation>Another program has held the folder %1 for more than %2 s: the copy was kept as a file of its own, %3, without comparing it with the earlier ones.</translation>
    </message>
</context>
<context>
    <name>FallbackStore</name>
    <message>
        <source>Копии и записи сохраняются на этой станции в %1; «dravo-cli store sync» передаст их в базу.</source>
        <translation>Copies and records are kept on this station in %1; &quot;dravo-cli store sync&quot; will send them to the database.</translation>
    </message>
    <message>
        <source>Показаны копии этой станции.</source>
        <translation>The copies of this station are shown.</translation>
    </message>
    <message>
        <source>Пока база не отвечает, копии сохраняются на этой станции в %1; «dravo-cli store sync» передаст их.</source>
        <translation>While the database does not answer, copies are kept on this station in %1; &quot;dravo-cli store sync&quot; will send them.</translation>
    </message>
</context>
<context>
    <name>FileJournal</name>
    <message>
        <source>Невозможно записать файл %1: %2</source>
        <translation>Cannot write the file %1: %2</translation>
    </message>
    <message>
        <source>неверное имя прибора</source>
        <translation>not a converter&apos;s name</translation>
    </message>
    <message>
        <source>%1 - символьная ссылка</source>
        <translation>%1 is a symbolic link</translation>
    </message>
    <message>
        <source>такой файл уже есть</source>
        <translation>such a file exists already</translation>
    </message>
    <message>
        <source>копии не ведутся, журнала записей нет</source>
        <translation>no copies are kept, so there is no write journal</translation>
    </message>
    <message>
        <source>Файлы журнала записей пропущены: они повреждены или не относятся к прибору %1: %2</source>
        <translation>Write journal files left out: they are damaged or do not belong to the converter %1: %2</translation>
    </message>
</context>
<context>
    <name>ImageFile</name>
    <message>
        <source>Невозможно записать файл образа %1: %2</source>
        <translation>Cannot write the image file %1: %2</translation>
    </message>
    <message>
        <source>Невозможно открыть файл образа %1: %2</source>
        <translation>Cannot open the image file %1: %2</translation>
    </message>
    <message>
        <source>Файл %1 не является образом параметров: %2 байт вместо %3</source>
        <translation>File %1 is not a parameter image: %2 bytes instead of %3</translation>
    </message>
</context>
<context>
    <name>PgAddress</name>
    <message>
        <source>ожидается postgresql://[пользователь@]сервер[:порт]/база</source>
        <translation>expected postgresql://[user@]host[:port]/dbname</translation>
    </message>
    <message>
        <source>Неверный адрес базы данных «%1»: %2</source>
        <translation>Invalid database address &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>недопустимое имя сервера «%1»</source>
        <translation>invalid host name &quot;%1&quot;</translation>
    </message>
    <message>
        <source>порт вне 1..65535: %1</source>
        <translation>port outside 1..65535: %1</translation>
    </message>
    <message>
        <source>пароль в адресе не принимается: его берут из %1, PGPASSWORD или PGSERVICE</source>
        <translation>a password is not accepted in the address: it is taken from %1, PGPASSWORD or PGSERVICE</translation>
    </message>
</context>
<context>
    <name>PgConnection</name>
    <message>
        <source>нет драйвера PostgreSQL для Qt (пакет libqt6sql6-psql)</source>
        <translation>no PostgreSQL driver for Qt (package libqt6sql6-psql)</translation>
    </message>
</context>
<context>
    <name>PgCopies</name>
    <message>
        <source>копия в базе повреждена: её SHA-256 не совпадает</source>
        <translation>the copy in the database is damaged: its SHA-256 does not match</translation>
    </message>
    <message>
        <source>копия в базе повреждена: %1 байт вместо %2</source>
        <translation>the copy in the database is damaged: %1 bytes instead of %2</translation>
    </message>
</context>
<context>
    <name>PgJournal</name>
    <message>
        <source>Записи журнала записей прибора %1 в базе повреждены (SHA-256 не совпадает с образом или состояние неизвестно) и пропущены: %2</source>
        <translation>Write journal records of the converter %1 in the database are damaged (a SHA-256 that does not match its image, or an unknown state) and were left out: %2</translation>
    </message>
</context>
<context>
    <name>PgSchema</name>
    <message>
        <source>схема базы версии %1 новее этой программы (версия %2): нужна новая версия программы</source>
        <translation>the database&apos;s schema version %1 is newer than this program&apos;s (version %2): a newer program is needed</translation>
    </message>
</context>
<context>
    <name>PgStore</name>
    <message>
        <source>База данных %1 не отвечает: %2</source>
        <translation>The database %1 does not answer: %2</translation>
    </message>
    <message>
        <source>База данных %1 не приняла данные: %2</source>
        <translation>The database %1 did not take the data: %2</translation>
    </message>
    <message>
        <source>База данных %1 не отвечает: нет ответа за %2 с</source>
        <translation>The database %1 does not answer: no answer within %2 s</translation>
    </message>
    <message>
        <source>База данных %1 не спрошена: слишком много открытых файлов</source>
        <translation>The database %1 was not asked: too many open files</translation>
    </message>
</context>
</TS>
