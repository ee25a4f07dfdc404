#pragma once

#include "model/ConverterIdentity.h"
#include "model/ParamDravo.h"
#include "model/SensorCatalog.h"

#include <QString>
#include <QStringList>

#include <memory>

class IStore;

// One operation for the link thread. It carries copies of everything it works
// on, so that the application state is only ever touched on the GUI thread.
struct CLinkRequest
{
    enum class Kind
    {
        Search,         // the device search over the --ports list (or the system's)
        CloseAndSearch, // a device was removed: close the port, then search
        SelectPort,     // the user picked a port: open it and ask for the versions
        OpenAndRead,    // Next (and the user's yes to another converter): the converter
                        // session's read: open, versions, image, the copy kept
        Write,          // Write: the core's whole road (identity, rules, write, proof, copy)
        ClosePort,
    };
    Kind kind = Kind::Search;
    QStringList portPatterns;
    // Network ports searched (and looked in for the converter that was read)
    // beside those of `portPatterns`: the window's kept list.
    QStringList netPorts;
    QString port; // SelectPort, OpenAndRead
    // SelectPort: the versions known so far, kept when the port does not answer.
    quint16 deviceVersion = 0;
    quint16 loaderVersion = 0;
    // Write: the converter that was read, what to write and the catalog its
    // rules need; the road looks for the converter on the ports of
    // `portPatterns` too.
    CReadConverter read;
    CParamDravo work;
    SensorCatalog sensors;
    bool verify = true;
    // Where copies of read and proved images go; null: nowhere. Shared, so
    // that a store chosen anew in the window leaves this operation's alone.
    std::shared_ptr<const IStore> store;
};
