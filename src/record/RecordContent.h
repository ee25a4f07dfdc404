#pragma once

#include "model/ParamDravo.h"
#include "model/SensorCatalog.h"

#include <QDateTime>
#include <QString>

// What a configuration record shows, gathered by whoever prints it: the
// image, where its values come from, and who made the record where and when.
// Plain data, so that the window, the command line and provisioning fill it
// each in their own way and one renderer draws it.
struct RecordContent
{
    // Where the values come from: what the footer may honestly claim.
    enum class Origin
    {
        Page,      // what the program's page shows: not written yet
        File,      // an image file
        Converter, // read from a converter: what it holds, no write proved
        Proved,    // written and read back equal
    };

    CParamDravo image;
    SensorCatalog sensors;
    Origin origin = Origin::Page;
    bool versionsKnown = false;
    quint16 deviceVersion = 0;
    quint16 loaderVersion = 0;
    QString port; // the converter's port; empty when there is none
    QString file; // the image file of Origin::File

    QString program; // the program and its version
    QString station; // the host name
    QString user;
    QDateTime time; // local time

    // The program, host, user and the current time of this process.
    void StampHere();
};

namespace RecordText {

// The SHA-256 of the 512 bytes, 64 lower-case hex digits: the same as
// `sha256sum` of the image file or of the copy kept.
QString ImageSha256(const CParamDravo& image);
// What the QR code holds: "dravo-record unit=<fingerprint> sha256=<hash>".
QString QrPayload(const CParamDravo& image);
// The footer: whether the values were proved in a converter.
QString ProofText(const RecordContent& content);
// "<unit>-<UTC time>.pdf", the file of one unit's record in a folder of them.
QString FileName(const QString& unit, const QDateTime& utc);

} // namespace RecordText
