#pragma once

#include "ScriptChannel.h"

#include "model/SensorCatalog.h"

#include <QStringList>

// The operations as written down for the converter, step by step, to compare
// the real ones with.
namespace FuzzEntries {

bool RefReadVersions(IDeviceChannel& ch, quint16& device, quint16& loader);
// One block, two attempts. A reply that checks must also belong to the
// request: one shaped as the echo of a read request (its opcode, zeros after
// the address) must be the echo of this one, and once the converter has
// echoed, every reply must be.
bool RefReadBlock(CScriptChannel& ch, quint32 seed, int block, CParamDravo& image);
bool RefReadImage(CScriptChannel& ch, quint16 device, quint16 loader, CParamDravo& dev,
                  CParamDravo& work, int& index, const SensorCatalog& sensors);
bool RefWriteImage(IDeviceChannel& ch, quint16& device, quint16& loader, const CParamDravo& work,
                   QStringList& messages);

} // namespace FuzzEntries
