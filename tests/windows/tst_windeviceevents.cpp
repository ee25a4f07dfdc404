// Windows' device events under Wine: WM_DEVICECHANGE at the hidden window
// that the link layer keeps for them, as Windows broadcasts it to top-level
// windows when a COM port comes or goes. The messages are sent to it here,
// as Windows would; a real adapter plugged in is for a real machine.

#include "link/HotplugWatcher.h"
#include "link/platform/DeviceEvents.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <windows.h>

#include <dbt.h>

namespace {

// What Windows broadcasts when a port comes or goes; the message goes to every
// top-level window of this thread, the device events' own among them.
void Broadcast(WPARAM event, bool withData, DWORD kind)
{
    DEV_BROADCAST_PORT_W port{};
    port.dbcp_size = sizeof port;
    port.dbcp_devicetype = kind;
    lstrcpynW(port.dbcp_name, L"COM7", 5);
    struct Send
    {
        WPARAM event;
        LPARAM data;
    } send{event, withData ? reinterpret_cast<LPARAM>(&port) : 0};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND w, LPARAM p) -> BOOL {
            const auto* s = reinterpret_cast<const Send*>(p);
            SendMessageW(w, WM_DEVICECHANGE, s->event, s->data);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&send));
}

} // namespace

class TestWinDeviceEvents : public QObject
{
    Q_OBJECT

private slots:
    void aChangeOfPortsIsTold_data()
    {
        QTest::addColumn<int>("event");
        QTest::addColumn<bool>("withData");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("told");
        QTest::newRow("a port arrived")
            << int(DBT_DEVICEARRIVAL) << true << int(DBT_DEVTYP_PORT) << 1;
        QTest::newRow("a port went")
            << int(DBT_DEVICEREMOVECOMPLETE) << true << int(DBT_DEVTYP_PORT) << 1;
        QTest::newRow("a port interface arrived")
            << int(DBT_DEVICEARRIVAL) << true << int(DBT_DEVTYP_DEVICEINTERFACE) << 1;
        // A notice without data changes nothing; nor does a disk's arrival.
        QTest::newRow("no data") << int(DBT_DEVICEARRIVAL) << false << int(DBT_DEVTYP_PORT) << 0;
        QTest::newRow("a volume") << int(DBT_DEVICEARRIVAL) << true << int(DBT_DEVTYP_VOLUME) << 0;
        QTest::newRow("nodes changed") << int(DBT_DEVNODES_CHANGED) << false << 0 << 0;
        QTest::newRow("removal asked")
            << int(DBT_DEVICEQUERYREMOVE) << true << int(DBT_DEVTYP_PORT) << 0;
    }

    void aChangeOfPortsIsTold()
    {
        QFETCH(int, event);
        QFETCH(bool, withData);
        QFETCH(int, kind);
        QFETCH(int, told);
        QObject context;
        int calls = 0;
        const std::unique_ptr<IDeviceEvents> events =
            WatchDeviceEvents(&context, [&calls] { ++calls; });
        QVERIFY(events);
        QCOMPARE(events->Source(), QStringLiteral("WM_DEVICECHANGE"));
        Broadcast(WPARAM(event), withData, DWORD(kind));
        // Told from the event loop, never from inside the window's message.
        QCOMPARE(calls, 0);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(calls, told);
    }

    void anEventMakesTheWatcherLook()
    {
        // A port that neither came nor went: the watcher looks, settles and
        // finds the list as it was.
        CHotplugWatcher watcher({QStringLiteral("COM199")});
        QSignalSpy arrived(&watcher, &CHotplugWatcher::deviceArrived);
        QSignalSpy removed(&watcher, &CHotplugWatcher::deviceRemoved);
        Broadcast(DBT_DEVICEARRIVAL, true, DBT_DEVTYP_PORT);
        QTest::qWait(CHotplugWatcher::kSettleMs * 2);
        QCOMPARE(arrived.count(), 0);
        QCOMPARE(removed.count(), 0);
        QVERIFY(watcher.KnownPorts().isEmpty());
    }

    void realHardwareArrives()
    {
        QSKIP(
            "Wine broadcasts no arrival of a real USB-serial adapter: for a real Windows machine");
    }
};

QTEST_GUILESS_MAIN(TestWinDeviceEvents)
#include "tst_windeviceevents.moc"
