#include "model/SystemMessages.h"

// Windows' texts are asked for in the programs' language each time one is
// made (SystemErrorText): there is nothing to set for the process.
void UseSystemMessages(Language::Code) {}
