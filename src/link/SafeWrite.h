#pragma once

#include "model/ParamDravo.h"
#include "model/Result.h"

#include <QList>
#include <QString>
#include <QStringList>

class CProgressSink;
class CSerialPort;
class IDeviceChannel;

// The converter whose image was read: where it was, its versions and its
// image as read (only the device-owned bytes identify it). Every write goes
// to this converter, sealed with its versions.
struct CReadConverter
{
    QString port;
    quint16 deviceVersion = 0;
    quint16 loaderVersion = 0;
    CParamDravo device;
};

// The one road of every write: make sure the port still holds the converter
// that was read, write, read back and compare. The window runs it in two
// halves (identify, then write) so that it can ask its question in between;
// the command line runs it straight through.
namespace SafeWrite {

// The blocks that hold device-owned bytes: 0-9, 15, 17.
QList<int> IdentityBlocks();

enum class Identity
{
    Same,  // the converter that was read, on `port` (perhaps another port)
    Other, // another converter answers on the port that was read
    Absent // nothing answers: not there, nor on any other listed port
};

struct Found
{
    Identity identity = Identity::Absent;
    QString port;
    quint16 deviceVersion = 0;
    quint16 loaderVersion = 0;
    CParamDravo device; // its identity blocks; the other bytes as in the read image
};

// On an open channel: the versions, then the identity blocks with them into
// `device`. False when either is not answered.
bool ReadIdentity(IDeviceChannel& channel, quint16& deviceVersion, quint16& loaderVersion,
                  CParamDravo& device, CProgressSink* progress = nullptr);
bool SameConverter(const CReadConverter& read, quint16 deviceVersion, quint16 loaderVersion,
                   const CParamDravo& device);

// Asks the port that was read (opening it there, with the 500 ms read
// time-out, unless it is open there already). When nothing answers there, the
// converter is looked for on the other ports of `portList`: an adapter may
// come back under another name. Leaves the port open where something answered.
Found Identify(CSerialPort& port, const CReadConverter& read, const QStringList& portList,
               CProgressSink* progress = nullptr);

// The user's yes to another converter: its own bytes into `work`, and it
// becomes the converter that was read.
void Adopt(const Found& found, CReadConverter& read, CParamDravo& work);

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
// the caller words every other failure (ProofMessage).
CResultOf<Proof> WriteAndProve(IDeviceChannel& channel, quint16& deviceVersion,
                               quint16& loaderVersion, const CParamDravo& work, bool verify,
                               CParamDravo& back, QList<int>& differ, CProgressSink* progress);

// The user's text for a proof that failed (empty for Proved and Unchecked).
QString ProofMessage(Proof proof, const QList<int>& differ);

// Texts of the progress display.
QString IdentifyingText();
QString ReadingBackText();

} // namespace SafeWrite
