#pragma once

// The C locale's conversion of a plain decimal number (an optional sign,
// digits with at most one point, an optional exponent), whatever locale the
// process runs in: the nearest double, infinity when it is too large and
// zero when it is too small. Each platform converts its own way
// (platform/<name>/CDecimal.cpp).
double CDecimalToDouble(const char* ascii);
