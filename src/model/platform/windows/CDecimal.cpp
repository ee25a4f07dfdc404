// The C++ library's own conversion: the same correctly rounded result on
// every Windows, whatever its C runtime's strtod makes of hard cases.

#include "model/CDecimal.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Out of range is too large or too small: the place of the first non-zero
// digit against the point, plus the exponent, tells which.
bool TooLarge(const char* s)
{
    int place = 0;
    bool point = false;
    bool seen = false;
    for (; *s && *s != 'e' && *s != 'E'; ++s) {
        if (*s == '.') {
            point = true;
        } else if (*s >= '0' && *s <= '9') {
            if (*s != '0')
                seen = true;
            if (seen && !point)
                ++place;
            else if (!seen && point)
                --place;
        }
    }
    long exponent = 0;
    if (*s) {
        exponent = std::strtol(s + 1, nullptr, 10);
    }
    return place + exponent > 0;
}

} // namespace

double CDecimalToDouble(const char* ascii)
{
    const char* begin = ascii;
    bool negative = false;
    if (*begin == '+' || *begin == '-') {
        negative = *begin == '-';
        ++begin;
    }
    const char* end = ascii + std::strlen(ascii);
    double value = 0;
    const auto r = std::from_chars(begin, end, value, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range)
        value = TooLarge(begin) ? std::numeric_limits<double>::infinity() : 0.0;
    else if (r.ec != std::errc())
        value = 0;
    return negative ? -value : value;
}
