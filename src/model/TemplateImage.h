#pragma once

#include "Result.h"
#include "SensorCatalog.h"

#include <QString>

class CParamDravo;
class CProgressSink;

// What a template load works on: the working image it changes and the image
// last read from the converter. The sensor position is the caller's to derive
// from the working image afterwards, as after any other change of it.
struct TemplateTarget
{
    CParamDravo& work;
    const CParamDravo& device;
};

// Path of a catalog record's template: <dataDir>/ImgEEPROM/<ImageFile>.
QString TemplatePath(const QString& dataDir, const tagSTSENSORS& rec);

// Reads the template of catalog record `index` and takes its sensor-dependent
// stretches into the working image; the device-owned bytes then come from the
// device image. A longer file counts as its first 512 bytes. Fails, with
// everything unchanged, for an index outside the catalog (no message), a
// record whose file name leads out of ImgEEPROM/ (the message names the
// record), a file that cannot be opened or is not a regular file (the message
// names the bare file), or one that cannot be read whole or is shorter than
// an image (the message of an image file that dravo-cli gives).
CResult LoadSensorTemplate(int index, const SensorCatalog& sensors, const QString& dataDir,
                           TemplateTarget target, CProgressSink* progress);

// The message of a template that cannot be opened.
QString TemplateOpenErrorText(const QString& imageFile);
// What goes with that message where a template load failed for it: the file,
// every folder it was looked for in, and what to do (the manufacturer's files
// there, --data-dir, or a try with --demo); empty for any other failure.
QString TemplateFailureAdvice(const CResult& failure, int index, const SensorCatalog& sensors,
                              const QString& dataDir);

// A catalog record's file name stays inside ImgEEPROM/: no separator, no "..".
bool TemplateNameIsSafe(const QString& imageFile);
QString TemplateNameRefusedText(int index, const QString& imageFile);
