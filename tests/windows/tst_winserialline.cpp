// The Windows serial line under Wine, on COM ports that are pseudo-terminals
// served by dravo-sim: the line settings the driver takes, versions, a whole
// read, a write proved by reading it back, a silent port's reads ending at
// their time-out, the registry's port list, a port another handle holds, and
// names no device has, told in Windows' terms.

#include "WineRig.h"

#include "link/DeviceOps.h"
#include "link/PortAccess.h"
#include "link/PortList.h"
#include "link/ReplyEcho.h"
#include "link/SafeWrite.h"
#include "link/SerialPort.h"
#include "link/platform/SerialLine.h"
#include "link/platform/windows/ComNames.h"
#include "model/ParamDravo.h"
#include "model/SensorCatalog.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <windows.h>

namespace {

bool RunsUnderWine()
{
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

} // namespace

class TestWinSerialLine : public QObject
{
    Q_OBJECT

private:
    SensorCatalog m_Sensors;

    static bool OpenConverter(CSerialPort& port, const QString& name)
    {
        return port.Open(name) && port.SetTimeouts(kConverterReadTimeoutMs);
    }

private slots:
    void initTestCase() { FillDefaultSensors(m_Sensors); }

    void lineTakesTheSettings()
    {
        WINE_RIG_PORT(com, "CONVERTER");
        std::unique_ptr<ISerialLine> line = MakeSerialLine();
        PortStatus refused;
        QCOMPARE(line->Open(com, {}, refused), ISerialLine::Opened::Yes);
        QVERIFY(line->IsOpen());
        QVERIFY(line->SetReadTimeout(kConverterReadTimeoutMs));
        // Wine refuses RTS_CONTROL_TOGGLE on a pseudo-terminal, which has no
        // modem lines at all: nobody raises RTS there.
        QCOMPARE(line->RtsControl(), ISerialLine::Rts::None);
        line->Close();
        QVERIFY(!line->IsOpen());
    }

    void realDriversRts()
    {
        QSKIP("Wine's pseudo-terminals have no RTS: a USB adapter's driver taking "
              "RTS_CONTROL_TOGGLE, or RTS raised and dropped around each write, is for a real "
              "Windows machine");
    }

    void versionsAndImage()
    {
        WINE_RIG_PORT(com, "CONVERTER");
        CSerialPort port;
        QVERIFY(OpenConverter(port, com));
        quint16 dev = 0, ldr = 0;
        QVERIFY(ReadVersions(port, dev, ldr));
        QCOMPARE(dev, quint16(258));
        QCOMPARE(ldr, quint16(5));
        CParamDravo device, work;
        int sensor = -2;
        QVERIFY(ReadImage(port, dev, ldr, device, work, sensor, m_Sensors));
        QVERIFY(device == work);
        QVERIFY(sensor >= 0);
    }

    void writeProvedByReadBack()
    {
        WINE_RIG_PORT(com, "CONVERTER");
        CSerialPort port;
        QVERIFY(OpenConverter(port, com));
        quint16 dev = 0, ldr = 0;
        QVERIFY(ReadVersions(port, dev, ldr));
        CParamDravo device, work;
        int sensor = 0;
        QVERIFY(ReadImage(port, dev, ldr, device, work, sensor, m_Sensors));
        const float before = device.LpfTimeConst();
        work.SetLpfTimeConst(before == 2.5f ? 3.5f : 2.5f);
        CParamDravo back;
        QList<int> differ;
        CReplyEcho echo;
        const CResultOf<SafeWrite::Proof> proof =
            SafeWrite::WriteAndProve(port, dev, ldr, work, true, back, differ, nullptr, echo);
        QVERIFY2(proof.Ok(), qPrintable(proof.Message()));
        QCOMPARE(proof.Value(), SafeWrite::Proof::Proved);
        QVERIFY(back == work);
        // What the simulator keeps is what was sent.
        const QString kept = WineRig::Path("CONVERTER_IMAGE");
        if (!kept.isEmpty()) {
            QFile file(kept);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(),
                     QByteArray(reinterpret_cast<const char*>(work.data()), CParamDravo::Size));
        }
    }

    void silentPortEndsEachReadAtItsTimeout_data()
    {
        QTest::addColumn<int>("timeoutMs");
        QTest::newRow("search") << 300;
        QTest::newRow("converter") << kConverterReadTimeoutMs;
    }

    void silentPortEndsEachReadAtItsTimeout()
    {
        QFETCH(int, timeoutMs);
        WINE_RIG_PORT(com, "SILENT");
        CSerialPort port;
        QVERIFY(port.Open(com));
        QVERIFY(port.SetTimeouts(timeoutMs));
        quint16 dev = 0, ldr = 0;
        QElapsedTimer t;
        t.start();
        QVERIFY(!ReadVersions(port, dev, ldr));
        qInfo("versions asked of a silent port: no answer after %lld ms (read time-out %d ms)",
              t.elapsed(), timeoutMs);
        QCOMPARE(port.LastFault(), IDeviceChannel::LineFault::Silent);
        QVERIFY(port.IsOpen());
    }

    void registryListNamesTheMappedPorts()
    {
        WINE_RIG_PORT(converter, "CONVERTER");
        WINE_RIG_PORT(second, "SECOND");
        WINE_RIG_PORT(silent, "SILENT");
        const QStringList ports = GetPortList();
        for (const QString& port : {converter, second, silent})
            QVERIFY2(ports.contains(port), qPrintable(ports.join(QLatin1Char(' '))));
        // Natural order, whatever the registry's: COM2 before COM10 before COM11.
        QStringList mapped;
        for (const QString& port : ports)
            if (port == converter || port == second || port == silent)
                mapped << port;
        QCOMPARE(mapped, (QStringList{silent, second, converter}));
        // A pattern finds a port whether or not it is listed.
        QCOMPARE(GetPortList({converter.toLower()}), QStringList{converter});
        QCOMPARE(GetPortList({QStringLiteral("COM9?")}), QStringList());
    }

    void portHeldByAnotherOfOurLinesIsBusy()
    {
        WINE_RIG_PORT(com, "CONVERTER");
        std::unique_ptr<ISerialLine> other = MakeSerialLine();
        PortStatus refused;
        QCOMPARE(other->Open(com, {}, refused), ISerialLine::Opened::Yes);
        CSerialPort port;
        const CResult opened = port.Open(com);
        QVERIFY(!opened);
        QVERIFY(opened.Message().contains(com));
        QCOMPARE(port.OpenStatus().state, PortState::Busy);
        // Windows does not say who holds it, and the port's state says so.
        QVERIFY(port.OpenStatus().holderHidden);
        QCOMPARE(port.OpenStatus().holder.pid, qint64(0));
        QVERIFY(PortStatusText::Sentence(port.OpenStatus()).contains(QStringLiteral("Windows")));
        QVERIFY(!PortLooksFree(com));
        other->Close();
        // Free again once the other is closed.
        QVERIFY(PortLooksFree(com));
        QVERIFY(OpenConverter(port, com));
    }

    void portHeldByAnotherProgramIsBusy()
    {
        WINE_RIG_PORT(com, "CONVERTER");
        // What a driver says of a port another program has open.
        const PortStatus denied =
            ComNames::StatusOfOpenError(ERROR_ACCESS_DENIED, QStringLiteral("COM11"));
        QCOMPARE(denied.state, PortState::Busy);
        QVERIFY(denied.holderHidden);
        const std::wstring path = ComNames::DevicePath(com);
        HANDLE held = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        QVERIFY(held != INVALID_HANDLE_VALUE);
        CSerialPort port;
        const CResult opened = port.Open(com);
        CloseHandle(held);
        if (opened && RunsUnderWine())
            QSKIP("Wine opens a COM port again for a second handle, where Windows' drivers "
                  "refuse it with ERROR_ACCESS_DENIED: for a real Windows machine");
        QVERIFY(!opened);
        QCOMPARE(port.OpenStatus().state, PortState::Busy);
        QVERIFY(port.OpenStatus().holderHidden);
    }

    void whoHoldsAPort()
    {
        QSKIP("Windows does not tell which program holds a port; Wine cannot show what a real "
              "driver refuses either: for a real Windows machine");
    }

    // A name that no device has is not found, and its hint speaks of COM
    // ports and Device Manager, whatever form the name was given in.
    void missingPortIsNotFound_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("hint");
        QTest::newRow("COM199") << "COM199"
                                << "Порта COM199 в системе нет";
        QTest::newRow("lower case, device path") << "\\\\.\\com199"
                                                 << "Порта COM199 в системе нет";
        QTest::newRow("a Linux path") << "/dev/ttyUSB0"
                                      << "/dev/ttyUSB0 - не такое имя";
        QTest::newRow("a Linux name") << "ttyUSB0"
                                      << "ttyUSB0 - не такое имя";
    }
    void missingPortIsNotFound()
    {
        QFETCH(QString, name);
        QFETCH(QString, hint);
        CSerialPort port;
        QVERIFY(!port.Open(name));
        const PortStatus status = port.OpenStatus();
        QCOMPARE(status.state, PortState::NotFound);
        const QString reason = PortStatusText::Reason(status);
        QVERIFY2(reason.contains(hint) && reason.contains(QStringLiteral("диспетчер")) &&
                     !reason.contains(QStringLiteral("/dev/ttyS0")),
                 qPrintable(reason));
        // The list's check says the same without opening anything.
        QCOMPARE(CheckPortAccess(name).state, PortState::NotFound);
    }
};

QTEST_GUILESS_MAIN(TestWinSerialLine)
#include "tst_winserialline.moc"
