<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru_RU">
<context>
    <name>SimMain</name>
    <message>
        <source>Прибор Dravo, имитируемый на псевдотерминале. Первой строкой выводит путь порта
и работает до SIGINT, SIGTERM или SIGHUP.

Ответы: на запрос версий - 4 байта версий. На чтение блока - строка ответа из 53
символов; ответа нет, когда сумма запроса не сходится или адрес не кратен 8 или не
меньше 512. На запись блока - &quot;U&quot;, когда блок сохранён; блок, сумма которого не
сходится, или блок из --reject-block отвергается 4 байтами --reject-versions; на
неверный адрес ответа нет; блок из --unstored-block получает &quot;U&quot;, но не
сохраняется. Прочие строки пропускаются.</source>
        <translation>A Dravo converter simulated on a pseudo-terminal. Prints the port path as its first line
and serves until SIGINT, SIGTERM or SIGHUP.

Replies: versions request: the 4 version bytes. Block read: the 53-character reply line;
none when the request&apos;s sum does not check or the address is not a multiple of 8 below 512.
Block write: &quot;U&quot; when stored; a block whose sum does not check, or one named by
--reject-block, is rejected with the 4 bytes of --reject-versions; a bad address gets no
reply; a block named by --unstored-block gets &quot;U&quot; but is not stored. Any other line is
ignored.</translation>
    </message>
    <message>
        <source>Сделать PATH символьной ссылкой на порт на время работы.</source>
        <translation>Make PATH a symbolic link to the port while serving.</translation>
    </message>
    <message>
        <source>Начать с этого файла образа в 512 байт.</source>
        <translation>Start from this 512-byte image file.</translation>
    </message>
    <message>
        <source>Без --image: шаблон записи N каталога (по умолчанию 7).</source>
        <translation>Without --image: the template of catalog record N (default 7).</translation>
    </message>
    <message>
        <source>Без --image: заводской номер, от которого строятся собственные байты прибора (по умолчанию 1).</source>
        <translation>Without --image: serial number seeding the unit&apos;s own bytes (default 1).</translation>
    </message>
    <message>
        <source>Наименьший режим ЦАП, разрешённый прибору (по умолчанию 0; с --image только если задан).</source>
        <translation>Lowest DAC mode the unit permits (default 0; with --image only if given).</translation>
    </message>
    <message>
        <source>Наибольший режим ЦАП, разрешённый прибору (по умолчанию 6; с --image только если задан).</source>
        <translation>Highest DAC mode the unit permits (default 6; with --image only if given).</translation>
    </message>
    <message>
        <source>Хранить образ в FILE: он пишется при запуске и после каждого сохранённого блока.</source>
        <translation>Keep the image in FILE: written at start and after every stored block.</translation>
    </message>
    <message>
        <source>Версия прошивки (по умолчанию 258).</source>
        <translation>Firmware version (default 258).</translation>
    </message>
    <message>
        <source>Версия загрузчика (по умолчанию 5).</source>
        <translation>Bootloader version (default 5).</translation>
    </message>
    <message>
        <source>Версии в отказе (по умолчанию собственные версии прибора).</source>
        <translation>Versions carried by a rejection (default: the unit&apos;s own).</translation>
    </message>
    <message>
        <source>Выдерживать темп линии 9600 бод 8N2 (1,146 мс на символ) в обе стороны.</source>
        <translation>Pace the line like 9600 baud 8N2 (1.146 ms a character), both ways.</translation>
    </message>
    <message>
        <source>Ждать MS миллисекунд перед каждым ответом.</source>
        <translation>Wait MS milliseconds before every reply.</translation>
    </message>
    <message>
        <source>Не отвечать ни на что.</source>
        <translation>Never answer anything.</translation>
    </message>
    <message>
        <source>Отвечать на запрос версий, но ни на одно чтение блока.</source>
        <translation>Answer the versions request but no block read.</translation>
    </message>
    <message>
        <source>Портить ответ на каждое N-е чтение блока.</source>
        <translation>Damage the reply to every Nth block read.</translation>
    </message>
    <message>
        <source>Терять запрос N (с 1, по всем запросам): ни действия, ни ответа. Можно повторять.</source>
        <translation>Lose request N (from 1, over all requests): no effect, no reply. Repeatable.</translation>
    </message>
    <message>
        <source>Отвергать каждую запись блока K (адрес 8K). Можно повторять.</source>
        <translation>Reject every write of block K (address 8K). Repeatable.</translation>
    </message>
    <message>
        <source>Подтверждать каждую запись блока K ответом &quot;U&quot;, но оставлять его прежние байты. Можно повторять.</source>
        <translation>Acknowledge every write of block K with &quot;U&quot; but keep its old bytes. Repeatable.</translation>
    </message>
    <message>
        <source>Посылать N случайных букв после каждого ответа.</source>
        <translation>Send N random letters after every reply.</translation>
    </message>
    <message>
        <source>Отвечать на запрос N (с 1) на 600 мс позже, после тайм-аута чтения программы, и затем 100 мс держать линию тихой. Можно повторять.</source>
        <translation>Answer request N (from 1) 600 ms late, past the program&apos;s read time-out, and keep the line quiet for 100 ms after it. Repeatable.</translation>
    </message>
    <message>
        <source>Ставить в ответе на чтение перед блоком нули, а не первые байты запроса.</source>
        <translation>Put zeros, not the request&apos;s first bytes, before the block in a read reply.</translation>
    </message>
    <message>
        <source>Строка на каждый запрос и ответ в стандартный поток ошибок, в том же виде, что --trace у dravo-cli и dravo-configurator, и строка на каждую применённую неисправность.</source>
        <translation>One line per request and reply on standard error, in the form of dravo-cli&apos;s and dravo-configurator&apos;s --trace, and a line for each fault applied.</translation>
    </message>
    <message>
        <source>--%1: &quot;%2&quot; не число от %3 до %4</source>
        <translation>--%1: &quot;%2&quot; is not a number from %3 to %4</translation>
    </message>
    <message>
        <source>--link: %1 уже есть и не является символьной ссылкой</source>
        <translation>--link: %1 exists and is not a symbolic link</translation>
    </message>
    <message>
        <source>--link: не удалось создать %1: %2</source>
        <translation>--link: cannot make %1: %2</translation>
    </message>
    <message>
        <source>лишний аргумент &quot;%1&quot;</source>
        <translation>unexpected argument &quot;%1&quot;</translation>
    </message>
    <message>
        <source>--reject-versions: ожидается D,L</source>
        <translation>--reject-versions: expected D,L</translation>
    </message>
    <message>
        <source>отказ начинался бы с 0x55 (&quot;U&quot;) и читался бы как подтверждение: версия прибора %1; задайте --reject-versions</source>
        <translation>a rejection would start with 0x55 (&quot;U&quot;) and read as an acknowledgement: device version %1; set --reject-versions</translation>
    </message>
    <message>
        <source>шаблона %1 нет: взят демонстрационный образ (не шаблон производителя)</source>
        <translation>no template %1: a made-up demo image is used (not a manufacturer&apos;s template)</translation>
    </message>
</context>
</TS>
