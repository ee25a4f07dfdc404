#include "Commands.h"

#include "model/ImageFields.h"

#include <QCoreApplication>

// The help texts are marked here and translated when shown, once the
// language is chosen; a help's %1 is the list of the fields that set may change.
const QList<CliCommand>& AllCommands()
{
    static const QList<CliCommand> commands = {
        {"catalog", "catalog", QT_TRANSLATE_NOOP("Commands", "36 датчиков каталога"), RunCatalog},
        {"ports", "ports",
         QT_TRANSLATE_NOOP("Commands",
                           "список портов, у каждого его состояние (ничего не открывает и не "
                           "посылает)"),
         RunPorts},
        {"search", "search",
         QT_TRANSLATE_NOOP("Commands", "поиск прибора на перечисленных портах, у каждого порта его "
                                       "состояние (код 1: ни один не ответил)"),
         RunSearch},
        {"versions", "versions --port P",
         QT_TRANSLATE_NOOP("Commands", "версии прибора и его загрузчика"), RunVersions},
        {"read", "read --port P [--out FILE]",
         QT_TRANSLATE_NOOP("Commands",
                           "версии, затем образ; выводит его поля; в FILE записываются 512 байт"),
         RunRead},
        {"show", "show FILE", QT_TRANSLATE_NOOP("Commands", "поля файла образа"), RunShow},
        {"diff", "diff A B",
         QT_TRANSLATE_NOOP("Commands",
                           "поля, которыми различаются два образа, каждый из файла или port:P (из "
                           "прибора); код 0 равны, 1 различаются, 2 ошибка"),
         RunDiff},
        {"history", "history [--unit FINGERPRINT]",
         QT_TRANSLATE_NOOP("Commands",
                           "копии каждого прочитанного или записанного образа по приборам, со всех "
                           "рабочих мест хранилища: время, прочитан или записан, рабочее место, "
                           "датчик, файл"),
         RunHistory},
        {"store", "store check | store sync | store get --unit FINGERPRINT [--time T] --out FILE",
         QT_TRANSLATE_NOOP("Commands",
                           "check: отвечает ли хранилище, и версия его схемы (код 1: не отвечает); "
                           "sync: передать в базу то, что это рабочее место сохранило, пока она не "
                           "отвечала; get: копию (последнюю или времени T, как его даёт history "
                           "--json) в FILE"),
         RunStore},
        {"record", "record FILE|port:P --out X.pdf",
         QT_TRANSLATE_NOOP("Commands",
                           "протокол настройки файла образа или того, что хранит прибор: одна "
                           "страница A4 (PDF) с настройками, графиком характеристики и QR-кодом "
                           "прибора и SHA-256 образа"),
         RunRecord},
        {"write", "write --port P --in FILE [--no-verify]",
         QT_TRANSLATE_NOOP("Commands",
                           "настройки из FILE в прибор, с сохранением собственных байтов прибора; "
                           "затем чтение назад и сравнение"),
         RunWrite},
        {"set", "set --port P NAME=VALUE... [--no-verify] | set --file FILE NAME=VALUE...",
         // %1: the fields that set may change, from the catalogue.
         QT_TRANSLATE_NOOP("Commands", "изменить поля: %1; с --file в файле образа, с теми же "
                                       "проверками"),
         RunSet},
        // The template's stretches of the image (CopyTemplateData): the
        // sensor, its limits, the compensation and the peak filter's band.
        {"sensor", "sensor --port P INDEX [--no-verify] | sensor --file FILE INDEX",
         QT_TRANSLATE_NOOP("Commands",
                           "сменить датчик на запись INDEX каталога: из её шаблона берутся тип "
                           "датчика, границы преобразования (RangeLow, RangeHigh), ColdJunction и "
                           "PeakFilterBand; DacMode, DacAlarm, DacCalLow, DacCalHigh, LpfTimeConst "
                           "и собственные байты прибора остаются; с --file в файле образа"),
         RunSensor},
        {"resume", "resume --port P [--restore]",
         QT_TRANSLATE_NOOP("Commands",
                           "дописать запись, прерванную на полпути (программа завершилась, "
                           "пропало питание), через ту же проверку и контрольное чтение; с "
                           "--restore вернуть прежние настройки прибора (код 1: прерванной "
                           "записи нет, 2: прежние неизвестны)"),
         RunResume},
        {"provision",
         "provision --in FILE [--report CSV] [--records DIR] [--watch] [--no-verify] [--jobs N]",
         QT_TRANSLATE_NOOP("Commands",
                           "настройки из FILE во все найденные приборы сразу, каждый со своими "
                           "собственными байтами, с проверкой для каждого прибора, затем чтение "
                           "назад и сравнение; --report дописывает строку на прибор; --records "
                           "пишет протокол (PDF) каждого проверенного прибора в DIR; --watch "
                           "остаётся и берёт каждый подключённый прибор (Ctrl-C: итог); --jobs "
                           "не больше N приборов одновременно (по умолчанию столько, сколько "
                           "позволяет предел открытых файлов), остальные ждут очереди"),
         RunProvision},
    };
    return commands;
}

QString CommandHelp(const CliCommand& command)
{
    const QString help = QCoreApplication::translate("Commands", command.help);
    return help.contains(QLatin1String("%1"))
               ? help.arg(ImageFields::SettableKeys().join(QLatin1Char(' ')))
               : help;
}
