#pragma once

#include "model/Language.h"

#include <QString>
#include <QStringList>

// What the configurator's window keeps for its next start, in its settings
// file (dravo-configurator/dravo-configurator.conf under $XDG_CONFIG_HOME):
// the language chosen in its context menu, its list of network ports and the
// store chosen there. The keys are those every earlier version wrote, so
// that a file one of them left is read as it was. Each call reads or writes
// the file itself: two windows see each other's choices.
class CWindowSettings
{
public:
    // The language as kept ("ru", "en"), for Language::Choose; empty when
    // none was chosen.
    QString Language() const;
    void SetLanguage(Language::Code code);

    // The network ports, cleaned as NetPortList::Cleaned cleans them.
    QStringList NetPorts() const;
    // Kept cleaned; an empty list is none.
    void SetNetPorts(const QStringList& ports);

    // The store's address as StoreChoice::Open takes it; empty: the default.
    // Never a password: an address with one is refused before it gets here.
    QString StoreAddress() const;
    void SetStoreAddress(const QString& address);
};
