#pragma once

#include "link/FrameCodec.h"

#include <QList>
#include <QString>
#include <QtGlobal>

// What the simulated converter is and which faults it shows, as set on the
// command line.
struct CSimConfig
{
    quint16 DeviceVersion = 258;
    quint16 LoaderVersion = 5;
    // Versions carried by a rejection; the converter's own unless set.
    quint16 RejectDeviceVersion = 258;
    quint16 RejectLoaderVersion = 5;

    QString SavePath; // empty: no image file kept

    bool BaudTiming = false;
    int TurnaroundMs = 0;
    bool Silent = false;
    bool MuteReads = false;
    int CorruptEvery = 0;       // 0: never
    QList<qint64> DropRequests; // request numbers, counted from 1
    QList<int> RejectBlocks;    // block indexes
    QList<int> UnstoredBlocks;  // acknowledged with "U" but not stored
    int GarbageAfter = 0;       // letters sent after every reply
    bool NoEcho = false;        // block replies do not repeat the request's first bytes
    QList<qint64> LateReplies;  // request numbers answered LateMs late, the line quiet after
    int LateMs = 600;
    bool Log = false;

    quint32 Seed() const { return FrameCodec::Seed(DeviceVersion, LoaderVersion); }
};
