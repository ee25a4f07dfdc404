#pragma once

#include "PortStatus.h"

#include <QList>
#include <QString>

// The configurator's own messages about the converter, shared by the wizard
// and the command line so that both say the same thing.
namespace DeviceMessages {

QString AppCaption();      // "Конфигуратор Dravo"
QString OpenFailed();      // the port cannot be opened: it is faulty or busy
// The port cannot be opened, for the reason `status` gives: "faulty or
// busy" where that is the case, else what is (not found, no permission, a
// server that refused, ...).
QString OpenFailed(const PortStatus& status);
// Whether OpenFailed(status) is the plain "faulty or busy" message.
bool OpenFailedAsFaultyOrBusy(const PortStatus& status);
// Next with no port to open: the list is empty.
QString NoPortChosen();
QString VersionsFailed();  // the versions request was not answered
QString ImageReadFailed(); // the image could not be read
QString ImageWriteFailed();
QString Written(); // the new settings are in the converter
// What every refusal ends with: the converter (or the file) is as it was.
QString NothingWritten();
// Another converter answers where the one that was read was: each named by
// its fingerprint, since every unit of a model has the same versions. The
// same unit with other versions (reflashed) counts as another converter, as
// its image may mean something else to the new firmware: the text says so.
QString OtherConverterQuestion(const QString& port, const QString& readUnit,
                               const QString& foundUnit, int deviceVersion, int loaderVersion);
QString OtherConverterRefused(const QString& port, const QString& readUnit,
                              const QString& foundUnit, int deviceVersion, int loaderVersion);
// After the user's yes, yet another converter answers there.
QString ConverterChangedAgain(const QString& port);
// The read-back after a write could not be done, or differs from what was sent.
QString ReadBackFailed();
QString ReadBackDiffers(const QList<int>& offsets);

} // namespace DeviceMessages
