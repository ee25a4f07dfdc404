#pragma once

#include "ConverterSession.h"
#include "DeviceSearch.h"
#include "LinkRequest.h"
#include "WriteOutcome.h"
#include "model/Result.h"

#include <QList>
#include <QMetaType>

// What one operation gave back. Applied to the application state by the GUI.
struct CLinkResult
{
    CLinkRequest::Kind kind = CLinkRequest::Kind::Search;
    bool ok = false;
    SearchResult search;
    bool opened = false;  // SelectPort: the port could be opened
    quint8 connected = 0; // SelectPort: the converter answered
    bool versionsRead = false;
    quint16 deviceVersion = 0;
    quint16 loaderVersion = 0;
    // OpenAndRead: the converter as read (whole when `ok`), or where the
    // read stopped.
    CReadConverter read;
    CReadFailure readFailure;
    // OpenAndRead: a write to it that did not end, and what the read settled
    // of earlier ones (a line each).
    std::optional<CInterruptedWrite> interrupted;
    QList<CResult> notes;
    // Write: how the road ended, what answered and what the converter holds.
    SafeWrite::Result written;
    // Copies that could not be kept: a warning each, which the window need
    // not repeat on every operation while the folder stays unwritable.
    QList<CResult> copyWarnings;
    bool copyKept = false;
};

Q_DECLARE_METATYPE(CLinkResult)
