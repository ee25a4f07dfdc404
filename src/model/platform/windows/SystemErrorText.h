#pragma once

#include <QString>

// Windows' own text of a system error code (GetLastError), in the programs'
// language where Windows has it, else in the user's: one line, without the
// closing full stop, as the C library's texts come on Linux.
QString SystemErrorText(unsigned long error);
