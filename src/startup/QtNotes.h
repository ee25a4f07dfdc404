#pragma once

// Qt's own notes about the session it runs in, which are no message of ours
// and say nothing a technician can act on: above all "QStandardPaths:
// XDG_RUNTIME_DIR not set, defaulting to ..." that a program run as root
// without a login session gets from QtGui (the record's fonts, the window).
// Everything else Qt says goes on as before.
namespace QtNotes {

// Once, before the application object is made.
void Quieten();

} // namespace QtNotes
