#pragma once

#include "Language.h"

// The system's own texts (the C library's error texts, the system's messages)
// in the programs' language where the system has them. Each platform sets
// its own way (platform/<name>/SystemMessages.cpp).
void UseSystemMessages(Language::Code code);
