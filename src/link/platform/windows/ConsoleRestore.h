#pragma once

// The console as it was before Console::Prepare changed it (its output code
// page and modes): given back at the program's end, whichever way it ends.
// Safe to call more than once and from the console's control handler.
void RestoreConsole();
