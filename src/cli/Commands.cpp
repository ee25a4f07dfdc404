#include "Commands.h"

const QList<CliCommand>& AllCommands()
{
    static const QList<CliCommand> commands = {
        {"catalog", "catalog", "the 36 sensors of the catalog", RunCatalog},
        {"show", "show FILE", "the fields of an image file", RunShow},
    };
    return commands;
}
