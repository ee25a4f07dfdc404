#include "Commands.h"

const QList<CliCommand>& AllCommands()
{
    static const QList<CliCommand> commands = {
        {"catalog", "catalog", "the 36 sensors of the catalog", RunCatalog},
        {"search", "search", "find the converter on the listed ports (exit 1: none answered)",
         RunSearch},
        {"versions", "versions [--port P]",
         "the converter's device and loader versions (without --port: on the port the search "
         "finds)",
         RunVersions},
        {"show", "show FILE", "the fields of an image file", RunShow},
    };
    return commands;
}
