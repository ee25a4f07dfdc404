#pragma once

#include <QString>

// The account the program runs under, as the system knows it: not $USER,
// which su and sudo leave as it was. Each platform asks its own way
// (platform/<name>/Account.cpp).
QString AccountName();
