#pragma once

#include "DeviceChannel.h"
#include "PortStatus.h"
#include "ReplyEcho.h"
#include "model/ParamDravo.h"
#include "model/ParamRules.h"
#include "model/Reporter.h"
#include "model/Result.h"

#include <QList>
#include <QString>

namespace SafeWrite {

enum class Identity
{
    Same,  // the converter that was read, on `port` (perhaps another port)
    Other, // another converter answers on the port that was read
    Absent // nothing answers: not there, nor on any other listed port
};

// What answered where the converter that was read was looked for.
struct Found
{
    Identity identity = Identity::Absent;
    QString port;
    quint16 deviceVersion = 0;
    quint16 loaderVersion = 0;
    CParamDravo device; // its identity blocks; the other bytes as in the read image
    CReplyEcho echo;    // what its replies on this connection have shown
};

// How a write ended: the one vocabulary of every writer. Only Proved and
// Unchecked wrote the image whole; Rejected and LineFailed may have left the
// converter holding the first blocks of the new image and the rest of the old.
enum class Outcome
{
    Proved,         // written; the read-back matches all 512 bytes
    Unchecked,      // written; no read-back asked for
    Refused,        // the image breaks this converter's rules (`check`): nothing written
    Interrupted,    // a stop was asked for before the first block: nothing written
    Other,          // another converter answers on the port: nothing written
    Absent,         // nothing answers there nor elsewhere: nothing written
    Rejected,       // the converter refused a block (`refusal`, with its versions)
    LineFailed,     // the line failed after `blocksWritten` of the 64 blocks
    ReadBackFailed, // written, but the converter could not be read back
    Differs,        // written, but the converter holds other bytes than were sent
};

struct Result
{
    Outcome outcome = Outcome::Absent;
    Found found;      // what answered, and where
    QString readUnit; // the fingerprint of the converter that was read
    // Refused: the check that refused; otherwise Ok, or the band warning when
    // the band was cleared before the write.
    ParamRules::ParamCheckResult check;
    CParamDravo written; // the image as sent (merged, checked)
    CParamDravo back;    // Proved, Differs: what the converter holds now
    QList<int> differ;
    // The converter's versions; after a rejection, the ones it asked for.
    quint16 deviceVersion = 0;
    quint16 loaderVersion = 0;
    QString refusal;         // Rejected: the converter's own refusal, with its versions
    QList<CResult> warnings; // copies that could not be kept
    // Why it failed, where the line can tell, and how far it got: what the
    // user is told instead of every possible cause.
    int blocksWritten = 0;
    IDeviceChannel::LineFault fault = IDeviceChannel::LineFault::None;
    PortStatus openStatus; // Absent: why the port that was read could not be opened
    // The port went away under the exchange, with a reason worth telling (a
    // server that closed the connection): its status.
    bool lost = false;
    PortStatus lostStatus;
    // The port was still open when the road ended: the window's indicator
    // follows it.
    bool portOpen = true;

    bool Ok() const { return outcome == Outcome::Proved || outcome == Outcome::Unchecked; }
    // Blocks may have reached the converter.
    bool Sent() const;
    // The converter acknowledged some of the blocks but not all: it now
    // holds part of the new settings and part of the earlier ones.
    bool Partial() const;
};

// One outcome in the user's words: the message, what happened in detail
// (the cause the line saw, how much was written), and how grave it is.
struct OutcomeText
{
    QString message;
    QString details;
    CReporter::Kind kind = CReporter::Kind::Error;
};

// The one description of every outcome; each front end shows it in its own
// way (a message box, standard error and JSON, a report row).
OutcomeText Describe(const Result& result);

QString InterruptedText();
// "Записано блоков: N из 64; настройки в приборе теперь неполные, повторите запись."
QString PartialText(int blocksWritten);

} // namespace SafeWrite
