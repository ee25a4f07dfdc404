#pragma once

#include "ParamDravo.h"

#include <QDateTime>
#include <QString>

#include <optional>

// One write as the journal keeps it: recorded before its first block leaves,
// closed when the write ends. One left open means the program died in the
// middle (a crash, a kill, a power cut); one closed as failed after some
// blocks left the converter half written. Either is looked for on the next
// read of the unit, at any station that shares the store.
struct CWriteIntent
{
    enum class State
    {
        Open,           // begun, never closed: the program did not live to see its end
        Proved,         // written whole and proved (or found so on a later read)
        Unchecked,      // written whole, no read-back asked for
        NothingWritten, // ended before any block (or found unchanged on a later read)
        Failed,         // ended after `blocksWritten` blocks
        Superseded,     // a later write to the unit took its place
    };

    QString id; // unique among all stations' intents
    QString unit;
    QString station;
    QString user;
    QDateTime time; // UTC, when it began
    CParamDravo intended;                // the image to be written, merged
    std::optional<CParamDravo> earlier;  // what the converter held, when known
    State state = State::Open;
    int blocksWritten = -1; // -1: not known (open)
    QDateTime ended;        // UTC; invalid while open

    // What the converter holds is not known to be either image: left open,
    // or failed once some blocks had left (part written, or written whole
    // without a proof).
    bool Unresolved() const
    {
        return state == State::Open || (state == State::Failed && blocksWritten > 0);
    }

    // The key of a state in files, the database and JSON.
    static QString StateKey(State state);
    static std::optional<State> ParseState(const QString& key);
    // A new unique id.
    static QString NewId();
};
