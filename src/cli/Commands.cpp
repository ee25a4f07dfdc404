#include "Commands.h"

const QList<CliCommand>& AllCommands()
{
    static const QList<CliCommand> commands = {
        {"catalog", "catalog", "the 36 sensors of the catalog", RunCatalog},
        {"ports", "ports", "the port list, each port with its state (opens and sends nothing)",
         RunPorts},
        {"search", "search",
         "find the converter on the listed ports, each with its state (exit 1: none answered)",
         RunSearch},
        {"versions", "versions --port P", "the converter's device and bootloader versions",
         RunVersions},
        {"read", "read --port P [--out FILE]",
         "versions, then the image; prints its fields; FILE gets the 512 bytes", RunRead},
        {"show", "show FILE", "the fields of an image file", RunShow},
        {"diff", "diff A B",
         "the fields that differ between two images, each a file or port:P (a converter); "
         "exit 0 equal, 1 different, 2 error",
         RunDiff},
        {"history", "history [--unit FINGERPRINT]",
         "the copies kept of every image read or written, by unit: time, read or written, sensor, "
         "file",
         RunHistory},
        {"record", "record FILE|port:P --out X.pdf",
         "the configuration record of an image file or of what a converter holds: one A4 page "
         "(PDF) with the settings, the characteristic drawn and a QR code of the unit and the "
         "image's SHA-256",
         RunRecord},
        {"write", "write --port P --in FILE [--no-verify]",
         "FILE's configuration into the converter, keeping the converter's own bytes; "
         "then read back and compared",
         RunWrite},
        {"set", "set --port P NAME=VALUE... [--no-verify] | set --file FILE NAME=VALUE...",
         "change fields: RangeLow RangeHigh DacAlarm DacMode ColdJunction PeakFilterBand "
         "LpfTimeConst DacCalLow DacCalHigh; with --file in an image file, with the same checks",
         RunSet},
        {"sensor", "sensor --port P INDEX [--no-verify] | sensor --file FILE INDEX",
         "change the sensor to catalog record INDEX (its template), keeping the DAC and filter "
         "settings; with --file in an image file",
         RunSensor},
        {"provision", "provision --in FILE [--report CSV] [--records DIR] [--watch] [--no-verify]",
         "FILE's configuration into every converter found, all at once, each keeping its own "
         "bytes, checked against each unit, then read back and compared; --report appends a "
         "row per unit; --records writes a record (PDF) of each proved unit into DIR; --watch "
         "stays and takes every converter plugged in (Ctrl-C: summary)",
         RunProvision},
    };
    return commands;
}
