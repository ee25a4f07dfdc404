#pragma once

#include <cstdio>

// The process's standard streams as the system sees them, for the command
// line programs: whether one is a terminal (live lines are drawn only
// there), how wide and how high it is, and its descriptor for QFile.
namespace Console {

bool IsTerminal(FILE* stream);
// The terminal's width in columns; 0 when it cannot be told.
int Columns(FILE* stream);
// The terminal's height in rows; 0 when it cannot be told.
int Rows(FILE* stream);
// The C runtime's descriptor of `stream` (QFile::open takes one).
int Descriptor(FILE* stream);

// Readies the console for what the programs print, for the process's run:
// UTF-8 text (Cyrillic as it is) and the escape sequences of live lines.
// Windows' console takes them only when asked, and is given back as it was
// when the program ends; a terminal on POSIX takes both already.
void Prepare();

} // namespace Console
