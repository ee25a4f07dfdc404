#pragma once

#include "DeviceChannel.h"
#include "ReplyEcho.h"
#include "WriteOutcome.h"
#include "model/ConverterIdentity.h"
#include "model/ParamDravo.h"
#include "model/ParamRules.h"
#include "model/Result.h"
#include "model/SensorCatalog.h"

#include <QList>
#include <QString>
#include <QStringList>

class IStore;
class IWriteJournal;
class CProgressSink;
class IPort;
class IDeviceChannel;

// The one road of every write: make sure the port still holds the converter
// that was read, merge its own bytes, check the image against that
// converter's own rules, write, read back and compare, keep a copy. The
// window, every command and the batch provisioning write through Write and
// nothing else, so that none of them can skip a step.
namespace SafeWrite {

// The blocks that hold device-owned bytes: 0-9, 15, 17.
QList<int> IdentityBlocks();

// On an open channel: the versions, then the identity blocks with them into
// `device`. False when either is not answered.
bool ReadIdentity(IDeviceChannel& channel, quint16& deviceVersion, quint16& loaderVersion,
                  CParamDravo& device, CReplyEcho& echo, CProgressSink* progress = nullptr);

// Asks the port that was read (opening it there, with the 500 ms read
// time-out, unless it is open there already). When nothing answers there, the
// converter is looked for on the other ports of `portList`: an adapter may
// come back under another name. Leaves the port open where something answered.
Found Identify(IPort& port, const CReadConverter& read, const QStringList& portList,
               CProgressSink* progress = nullptr);

enum class Proof
{
    Proved,         // the read-back matches all 512 bytes
    NotWritten,     // the write failed (a rejection carries its message)
    ReadBackFailed, // written, but the converter could not be read back
    Differs,        // the converter holds other bytes than were sent
    Unchecked       // written, no read-back asked for
};

// Writes `work` sealed with the versions (which a rejection updates), then,
// when `verify`, reads the whole image back into `back` and compares.
// `differ` gets the offsets that differ. Succeeds for Proved and Unchecked;
// a failure's message is the converter's refusal, when it refused the image:
// the caller words every other failure (ProofMessage). `blocksWritten`, when
// given, gets how many blocks the converter acknowledged.
CResultOf<Proof> WriteAndProve(IDeviceChannel& channel, quint16& deviceVersion,
                               quint16& loaderVersion, const CParamDravo& work, bool verify,
                               CParamDravo& back, QList<int>& differ, CProgressSink* progress,
                               CReplyEcho& echo, int* blocksWritten = nullptr);

// The user's text for a proof that failed (empty for Proved and Unchecked).
QString ProofMessage(Proof proof, const QList<int>& differ);

// ---- the road -------------------------------------------------------------

struct Request
{
    CReadConverter read; // the converter that was read, with its whole image as read
    CParamDravo work;    // what is to be written; the converter's own bytes are merged in
    QStringList ports;   // where else to look for it (an adapter back under another name)
    SensorCatalog sensors;
    const IStore* copies = nullptr; // where the proved image is kept; null: nowhere
    // Where the write is recorded before its first block; null: nowhere.
    const IWriteJournal* journal = nullptr;
    bool verify = true;
};

// The whole road on `port`: identify (the port is opened as Identify does),
// then WriteTo.
Result Write(IPort& port, const Request& request, CProgressSink* progress);

// The road once `found` is known to answer on `channel`: an Other or Absent
// ends here; otherwise merge the converter's own bytes, decide with
// ParamRules::CheckForConverter against its own image, then, holding stop
// signals until the image is whole, write, read back, compare and keep the
// proved image.
Result WriteTo(IDeviceChannel& channel, const Found& found, const Request& request,
               CProgressSink* progress);

// Texts of the progress display.
QString IdentifyingText();
QString ReadingBackText();

} // namespace SafeWrite
