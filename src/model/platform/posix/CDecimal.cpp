#include "model/CDecimal.h"

#include <cstdlib>
#include <locale.h>

double CDecimalToDouble(const char* ascii)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return strtod_l(ascii, nullptr, cLocale);
}
