#pragma once

#include "model/Result.h"
#include "model/SensorCatalog.h"

#include <QtGlobal>

class CParamDravo;
class CProgressSink;
class CReplyEcho;
class IDeviceChannel;

// The read time-out of a converter that is known to be there: after Next,
// in every command that works on one converter, in the write road.
inline constexpr int kConverterReadTimeoutMs = 500;

// The three exchanges with the converter, as plain synchronous calls on an
// open channel whose read time-out the caller has set. A null progress sink
// shows nothing. None of them opens or closes the channel.

// One versions request. True: both numbers hold what the converter sent;
// false: both unchanged. With progress the position goes 0, 10, 40, 100.
bool ReadVersions(IDeviceChannel& channel, quint16& deviceVersion, quint16& loaderVersion,
                  CProgressSink* progress = nullptr);

// Block `index` (two attempts) into its place in `image`; false leaves it as
// it was. `echo` is what the replies on this connection have shown so far.
bool ReadBlock(IDeviceChannel& channel, quint16 deviceVersion, quint16 loaderVersion, int index,
               CParamDravo& image, CReplyEcho& echo);

// The 64 blocks of the converter's image into `device`, two attempts a block,
// sums seeded from the versions. True: `work` is a copy of `device` and
// `sensorIndex` its catalog position (-1 if not in the catalog). False: `work`
// and `sensorIndex` unchanged, `device` holds the blocks read before the
// failing one and its old bytes from there on. Without `echo` what the
// replies show is learnt for this read only.
bool ReadImage(IDeviceChannel& channel, quint16 deviceVersion, quint16 loaderVersion,
               CParamDravo& device, CParamDravo& work, int& sensorIndex,
               const SensorCatalog& sensors, CProgressSink* progress = nullptr,
               CReplyEcho* echo = nullptr);

// The 64 blocks of `work` to the converter, each acknowledged by "U". One
// failed exchange is tolerated over the whole image, the second ends it. A
// rejection (another first byte and three more) ends it at once: the versions
// take the ones it carries, and the failure's message is the converter's
// refusal with them. Any other failure has no message: the caller words it.
// The value is how many blocks the converter acknowledged.
CResultOf<int> WriteImage(IDeviceChannel& channel, quint16& deviceVersion, quint16& loaderVersion,
                          const CParamDravo& work, CProgressSink* progress);

// Texts of the progress display.
namespace DeviceOpsText {
QString ReadingVersions();
QString ReadingImage();
QString WritingImage();
QString WriteRejected(int deviceVersion, int loaderVersion);
} // namespace DeviceOpsText
