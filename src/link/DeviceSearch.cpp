#include "DeviceSearch.h"

#include "DeviceOps.h"
#include "FileBudget.h"
#include "Port.h"
#include "PortAccess.h"
#include "PortList.h"
#include "PortUrl.h"
#include "platform/AdapterLookup.h"
#include "platform/PortNodes.h"

#include "model/ProgressSink.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QThread>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

QStringList SearchResult::OpenedPorts() const
{
    QStringList list;
    for (const PortProbe& p : ports)
        if (p.opened)
            list << p.port;
    return list;
}

QStringList SearchResult::BusyPorts() const
{
    QStringList list;
    for (const PortProbe& p : ports)
        if (p.status.state == PortState::Busy)
            list << p.port;
    return list;
}

QString PortProbeText(const PortProbe& probe)
{
    if (probe.status.state == PortState::Answered)
        return QCoreApplication::translate("DeviceSearch", "прибор ответил, версии %1/%2")
            .arg(probe.deviceVersion)
            .arg(probe.loaderVersion);
    return PortStatusText::Short(probe.status);
}

QString SearchReasonText(const SearchResult& result)
{
    if (result.connected)
        return QString();
    if (result.ports.isEmpty())
        return QCoreApplication::translate(
            "DeviceSearch", "Последовательные порты не найдены: подключите адаптер.");
    // The one the user can do most about comes first.
    for (PortState state :
         {PortState::NoPermission, PortState::Busy, PortState::LineRefused, PortState::Unresolved,
          PortState::Refused, PortState::Unreachable, PortState::Closed, PortState::Failed}) {
        for (const PortProbe& p : result.ports) {
            if (p.status.state != state)
                continue;
            QString line = QCoreApplication::translate("DeviceSearch", "%1: %2")
                               .arg(p.port, PortStatusText::Sentence(p.status));
            const QString hint = PortStatusText::Hint(p.status);
            if (!hint.isEmpty())
                line += QLatin1Char(' ') + hint;
            return line;
        }
    }
    if (!result.OpenedPorts().isEmpty())
        return QCoreApplication::translate(
            "DeviceSearch", "Прибор не ответил ни на одном порту: проверьте подключение и "
                            "питание прибора.");
    return QCoreApplication::translate("DeviceSearch", "Ни один порт не удалось открыть.");
}

QString NoPortMatchesText(const QStringList& patterns)
{
    return QCoreApplication::translate("DeviceSearch",
                                       "Ни один порт не подходит к шаблону %1: проверьте шаблон "
                                       "и подключите адаптер.")
        .arg(patterns.join(QStringLiteral(", ")));
}

QStringList UnmatchedPatterns(const QStringList& patterns)
{
    QStringList unmatched;
    for (const QString& p : patterns)
        if (GetPortList({p}).isEmpty())
            unmatched << p;
    return unmatched;
}

QString SearchingText()
{
    return QCoreApplication::translate("DeviceSearch", "Поиск прибора...");
}

QString SearchStatusText(const QString& port)
{
    if (port.isEmpty())
        return QCoreApplication::translate("DeviceSearch", "Прибор не обнаружен.");
    return QCoreApplication::translate("DeviceSearch", "Прибор обнаружен. Порт подключения: %1")
        .arg(port);
}

QString SearchStatusText(const SearchResult& result, const QString& selected)
{
    QStringList answered;
    for (const PortProbe& p : result.ports)
        if (p.answered)
            answered << p.port;
    if (answered.isEmpty())
        return SearchStatusText(QString());
    if (!answered.contains(selected))
        return QCoreApplication::translate("DeviceSearch",
                                           "На порту %1 прибор не отвечает; ответил на: %2")
            .arg(selected, answered.join(QStringLiteral(", ")));
    if (answered.size() == 1)
        return SearchStatusText(selected);
    return QCoreApplication::translate("DeviceSearch", "Приборы ответили на портах: %1; выбран %2")
        .arg(answered.join(QStringLiteral(", ")), selected);
}

namespace {

// One step of the search on its own port object, as the sequential search
// does it on the shared one.
void Probe(PortProbe& probe, const QHash<quint64, PortHolder>& held)
{
    probe.adapter = AdapterOf(probe.port);
    const quint64 device = DeviceNumber(probe.port);
    if (device && IsNonSerialTerminal(device)) {
        probe.status.state = PortState::NotSerial;
        return;
    }
    if (device && held.contains(device)) {
        probe.status.state = PortState::Busy;
        probe.status.holder = held.value(device);
        return;
    }
    // The search looked for holders once for all ports.
    CPort port(HolderLook::Skip);
    probe.opened = port.Open(probe.port).Ok();
    if (!probe.opened) {
        probe.status = port.OpenStatus();
        return;
    }
    // A port that fails here ends closed, and the versions read says so.
    if (port.IsOpen())
        (void)port.SetTimeouts(kSearchTimeoutMs);
    probe.answered = ReadVersions(port, probe.deviceVersion, probe.loaderVersion, nullptr);
    probe.status.state = probe.answered ? PortState::Answered : PortState::Silent;
    probe.status.network = IsPortUrl(probe.port);
    // A server that closed the connection meanwhile says so rather than silence.
    if (!probe.answered && probe.status.network && !port.IsOpen() &&
        port.OpenStatus().state != PortState::Free)
        probe.status = port.OpenStatus();
}

// Names that reach the same device must be tried one after the other, as in
// the sequential search; tried at once, the second would find the first
// holding it.
QString DeviceKey(const QString& path)
{
    if (const quint64 device = DeviceNumber(path))
        return QStringLiteral("dev:%1").arg(device);
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return QStringLiteral("path:") + (canonical.isEmpty() ? path : canonical);
}

} // namespace

SearchResult SearchDevice(const QStringList& ports, IPort& port, CProgressSink* progress,
                          int atOnce)
{
    CProgressScope scope(progress, SearchingText(), 0, int(ports.size()));
    port.Close();

    SearchResult result;
    for (const QString& name : ports)
        result.ports.append(PortProbe{name});

    // Group the list by device, each group in list order.
    QList<QList<int>> groups;
    QHash<QString, int> groupOf;
    for (int i = 0; i < ports.size(); ++i) {
        const QString key = DeviceKey(ports[i]);
        auto it = groupOf.find(key);
        if (it == groupOf.end()) {
            it = groupOf.insert(key, int(groups.size()));
            groups.append(QList<int>());
        }
        groups[*it].append(i);
    }

    // At most `atOnce` groups at a time, each on its own thread and port, so
    // that the search never runs out of descriptors; the others wait for the
    // next round. Who else has a round's local port open is looked for once
    // for the round, just before it: such a port is busy and gets nothing.
    if (atOnce <= 0)
        atOnce = FileBudget::PortsAtOnce();
    std::mutex mutex;
    std::condition_variable changed;
    int done = 0;
    int expected = 0; // the ports of this round and those before
    int shown = 0;
    for (qsizetype first = 0; first < groups.size(); first += atOnce) {
        const QList<QList<int>> round = groups.mid(first, atOnce);
        QList<quint64> devices;
        for (const QList<int>& group : round)
            for (int i : group)
                devices << DeviceNumber(ports[i]);
        const QHash<quint64, PortHolder> held = HoldersOf(devices);

        // QThread rather than std::thread: a serial line may want a thread
        // with an event dispatcher for its notifiers (QSerialPort does).
        std::vector<std::unique_ptr<QThread>> threads;
        for (const QList<int>& group : round) {
            expected += int(group.size());
            threads.emplace_back(QThread::create([&, group] {
                for (int i : group) {
                    Probe(result.ports[i], held);
                    std::lock_guard lock(mutex);
                    ++done;
                    changed.notify_one();
                }
            }));
            threads.back()->start();
        }
        {
            std::unique_lock lock(mutex);
            while (shown < expected) {
                changed.wait(lock, [&] { return done > shown; });
                shown = done;
                lock.unlock();
                scope.SetPos(shown);
                lock.lock();
            }
        }
        for (auto& t : threads)
            t->wait();
    }

    QString lastOpened;
    for (const PortProbe& p : result.ports) {
        if (p.opened)
            lastOpened = p.port;
        if (p.answered) {
            result.chosen = p.port;
            result.deviceVersion = p.deviceVersion;
            result.loaderVersion = p.loaderVersion;
            result.connected = true;
        }
    }
    if (!lastOpened.isEmpty() && port.Open(lastOpened))
        (void)port.SetTimeouts(kSearchTimeoutMs); // a failure leaves it closed, as not found
    return result;
}

bool SelectPort(IPort& port, const QString& name, quint16& deviceVersion, quint16& loaderVersion,
                quint8& connected)
{
    if (!port.Open(name))
        return false;
    // A port that fails here ends closed, and the versions read says so.
    (void)port.SetTimeouts(kSearchTimeoutMs);
    connected = ReadVersions(port, deviceVersion, loaderVersion, nullptr) ? 1 : 0;
    return true;
}
