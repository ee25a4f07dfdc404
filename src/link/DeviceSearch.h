#pragma once

#include "PortStatus.h"

#include <QList>
#include <QString>
#include <QStringList>

class CProgressSink;
class IPort;

// Read time-out of every exchange during the search and after a port choice.
constexpr int kSearchTimeoutMs = 300;

// What the search found on one listed port.
struct PortProbe
{
    QString port;
    bool opened = false;   // could be opened: it goes into the port list
    bool answered = false; // a converter sent its versions
    quint16 deviceVersion = 0;
    quint16 loaderVersion = 0;
    PortStatus status{};   // how the port ended: answered, silent, busy, no permission, ...
    PortAdapter adapter{}; // what the system knows of the adapter behind it
};

// The port's state in a few words, with the versions of a converter that answered.
QString PortProbeText(const PortProbe& probe);

struct SearchResult
{
    QList<PortProbe> ports;    // every listed port, in list order
    QString chosen;            // the last port that answered; empty when none did
    quint16 deviceVersion = 0; // the chosen port's versions (0 when none answered)
    quint16 loaderVersion = 0;
    bool connected = false; // some port answered

    // The ports that could be opened, in list order: the search page's list.
    QStringList OpenedPorts() const;
    // The ports that another program held: tried again until they are free.
    QStringList BusyPorts() const;
};

// When no converter answered, why, in one line (empty when one did).
QString SearchReasonText(const SearchResult& result);
// No port at all, when the user named the ports: the patterns that matched none.
QString NoPortMatchesText(const QStringList& patterns);
// The --ports patterns that match no port (a URL always names its own).
QStringList UnmatchedPatterns(const QStringList& patterns);

// Text of the progress display during a search.
QString SearchingText();
// The result line of the search page: found on `port`, or not found (empty port).
QString SearchStatusText(const QString& port);
// The result line for the port in use, `selected` (empty: none): found there;
// when several converters answered, all their ports and the one selected;
// when the selected one is silent, which ports did answer.
QString SearchStatusText(const SearchResult& result, const QString& selected);

// Asks every listed port for the converter's versions with a 300 ms read
// time-out. The outcome is that of trying them one after another in list
// order (the last port that answers is chosen), but distinct devices are
// tried at the same time, so a search costs about one read time-out however
// many ports are listed. A port that another program has open is not opened
// (and so not listed) and gets nothing; each port's probe says why it ended as
// it did. `port` is closed first and afterwards left open, with the
// search's time-out, on the last listed port that could be opened, as trying
// them in turn would leave it. Progress: 0..N, one step a port.
// The caller takes the versions only when `connected` is set.
// At most `atOnce` devices are tried at the same time (0: as many as the
// limit of open files lets the program have now, FileBudget), the rest in
// later rounds: a search then costs a time-out per round.
SearchResult SearchDevice(const QStringList& ports, IPort& port, CProgressSink* progress = nullptr,
                          int atOnce = 0);

// The user picks a port: open it, 300 ms, versions without progress, and
// `connected` from their outcome. A port that cannot be opened changes
// nothing and returns false.
bool SelectPort(IPort& port, const QString& name, quint16& deviceVersion, quint16& loaderVersion,
                quint8& connected);
