#pragma once

#include "model/WriteIntent.h"

#include <QString>

// A write that the journal knows of and the converter shows half done: it
// holds the first blocks of the intended image and the rest of the earlier
// one (or none of the new image where a write ended without its proof).
struct CInterruptedWrite
{
    CWriteIntent intent;
    // Leading blocks of the converter's image that equal the intended
    // image's, counting from block 0 to the first that differs.
    int blocksWritten = 0;

    // The image the converter held before is known, so it can be put back.
    bool Restorable() const { return intent.earlier.has_value(); }

    // "2027-01-02 10:15:00": when the write began, in the station's local time.
    QString TimeText() const;
    // The facts in one text: the unit, when, where, how far it got, and that
    // the converter now holds part of the new settings and part of the
    // earlier ones.
    QString Text() const;
    // For a terminal: the facts, and the command that finishes it or puts
    // the earlier settings back.
    QString CommandLineText(const QString& port) const;
};
