// The demo converter inside the programs: its port through the one port
// interface and the converter session, its image kept between runs, one
// holder at a time, a demo run that opens no other port, and the write road
// that keeps the demo's made-up sensor data out of real converters.

#include "demo/DemoMode.h"
#include "demo/DemoPort.h"
#include "link/ConverterSession.h"
#include "link/DeviceMessages.h"
#include "link/Port.h"
#include "link/PortKinds.h"
#include "link/PortList.h"
#include "link/SafeWrite.h"
#include "model/DemoTemplate.h"
#include "model/ImageFile.h"
#include "model/SensorCatalog.h"
#include "model/TemplateImage.h"
#include "sim/SimDevice.h"
#include "support/ImageBytes.h"
#include "support/MemoryPort.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QtTest>

namespace {

SensorCatalog Catalog()
{
    SensorCatalog sensors;
    FillDefaultSensors(sensors);
    return sensors;
}

// The converter on `port` read whole through the session, as every front end reads it.
bool ReadWhole(IPort& port, CReadConverter& read)
{
    CConverterSession session(port);
    if (!session.Read(DemoMode::PortName()))
        return false;
    read = session.Converter();
    return true;
}

// A converter's image with sensor data of its own (a manufacturer's template
// stands for it): no demo template's.
CParamDravo RealUnit()
{
    CParamDravo image = DemoMode::FreshImage();
    for (int off = 152; off < CParamDravo::Size; ++off)
        image.SetByte(off, quint8(off * 31 % 253 + 2));
    return image;
}

} // namespace

class TestDemoPort : public QObject
{
    Q_OBJECT

    QTemporaryDir m_Data;

    // The user's data folder: XDG_DATA_HOME, which Windows does without.
    QString UserData() const
    {
#ifdef Q_OS_WIN
        return QDir::fromNativeSeparators(qEnvironmentVariable("LOCALAPPDATA"));
#else
        return m_Data.path();
#endif
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_Data.isValid());
        // The demo's folder is the user's: this test's own.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_Data.path()));
    }
    void init() { QDir(DemoMode::Folder()).removeRecursively(); }
    void cleanup() { DemoMode::Disable(); }

    // A first start meets a fresh converter, and keeps it in the user's folder.
    void freshConverterIsKept()
    {
        CDemoPort port(false);
        CReadConverter read;
        QVERIFY(ReadWhole(port, read));
        QCOMPARE(read.port, DemoMode::PortName());
        QVERIFY(read.device == DemoMode::FreshImage());
        QCOMPARE(FindSensor(Catalog(), read.device), 7);
        QCOMPARE(ReadAll(DemoMode::ImagePath()), Bytes(DemoMode::FreshImage()));
        QVERIFY(DemoMode::ImagePath().startsWith(UserData() +
                                                 QStringLiteral("/dravo-configurator/demo/")));
    }

    // A write through the road is proved, and there on the next start; paced
    // or not, the converter answers alike.
    void writeIsThereOnTheNextStart_data()
    {
        QTest::addColumn<bool>("paced");
        QTest::newRow("at once") << false;
        QTest::newRow("paced like the line") << true;
    }
    void writeIsThereOnTheNextStart()
    {
        QFETCH(bool, paced);
        CParamDravo wanted;
        {
            CDemoPort port(paced);
            CConverterSession session(port);
            QVERIFY(session.Read(DemoMode::PortName()));
            wanted = session.Converter().device;
            wanted.SetLpfTimeConst(2.5f);
            wanted.SetRangeHigh(600.0f);
            CConverterSession::WriteOptions options;
            options.sensors = Catalog();
            const SafeWrite::Result r = session.Write(wanted, options);
            QCOMPARE(int(r.outcome), int(SafeWrite::Outcome::Proved));
        }
        CDemoPort again(false);
        CReadConverter read;
        QVERIFY(ReadWhole(again, read));
        QVERIFY(read.device == wanted);
    }

    // A kept image that is no image: a fresh converter again.
    void damagedImageGivesAFreshConverter()
    {
        QVERIFY(QDir().mkpath(DemoMode::Folder()));
        WriteAll(DemoMode::ImagePath(), QByteArray(100, 'x'));
        CDemoPort port(false);
        CReadConverter read;
        QVERIFY(ReadWhole(port, read));
        QVERIFY(read.device == DemoMode::FreshImage());
    }

    // One holder at a time, as a serial port: the other is told who has it.
    void heldConverterIsBusy()
    {
        CDemoPort first(false);
        QVERIFY(first.Open(DemoMode::PortName()));
        CDemoPort second(false);
        QVERIFY(!second.Open(DemoMode::PortName()));
        QCOMPARE(second.OpenStatus().state, PortState::Busy);
        QCOMPARE(second.OpenStatus().holder.pid, QCoreApplication::applicationPid());
        QCOMPARE(CDemoPort::CheckAccess().state, PortState::Busy);
        first.Close();
        QCOMPARE(CDemoPort::CheckAccess().state, PortState::Free);
        QVERIFY(second.Open(DemoMode::PortName()));
    }

    // In a demo run the one port of the programs opens demo: and nothing else;
    // the list takes demo: as it is.
    void demoRunOpensTheDemoConverterAlone_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("a device path") << QStringLiteral("/dev/ttyS0");
        QTest::newRow("a bare name") << QStringLiteral("ttyUSB0");
        QTest::newRow("a server's port") << QStringLiteral("rfc2217://127.0.0.1:4001");
    }
    void demoRunOpensTheDemoConverterAlone()
    {
        QFETCH(QString, name);
        DemoMode::Enable(false);
        QVERIFY(DemoMode::IsOn());
        QCOMPARE(GetPortList({DemoMode::PortName()}), QStringList{DemoMode::PortName()});
        CPort port;
        QVERIFY(port.Open(DemoMode::PortName()));
        QVERIFY(port.IsOpen());
        const CResult other = port.Open(name);
        QVERIFY(!other);
        QVERIFY(!port.IsOpen());
        QCOMPARE(port.OpenStatus().state, PortState::DemoOnly);
        QVERIFY2(other.Message().contains(name), qPrintable(other.Message()));
        QCOMPARE(CPort::CheckAccess(name).state, PortState::DemoOnly);
        QVERIFY(DeviceMessages::OpenFailed(port.OpenStatus()).contains(name));
    }

    // Without --demo there is no demo converter, and the hint says how to get one.
    void withoutTheDemoThereIsNone()
    {
        QVERIFY(!DemoMode::IsOn());
        CPort port;
        QVERIFY(!port.Open(DemoMode::PortName()));
        QCOMPARE(port.OpenStatus().state, PortState::NotFound);
        QVERIFY2(PortStatusText::Hint(port.OpenStatus()).contains(QStringLiteral("--demo")),
                 qPrintable(PortStatusText::Hint(port.OpenStatus())));
    }

    // The demo's templates are the built-in demo ones.
    void demoTemplatesAreTheDemoOnes()
    {
        const QString dir = DemoMode::DataDir(QCoreApplication::applicationDirPath());
        QVERIFY2(!dir.isEmpty(), "no demo/ImgEEPROM beside the tests");
        const SensorCatalog sensors = Catalog();
        CParamDravo work = DemoMode::FreshImage();
        const CParamDravo device = work;
        QVERIFY(LoadSensorTemplate(22, sensors, dir, {work, device}, nullptr));
        QCOMPARE(FindSensor(sensors, work), 22);
        QVERIFY(CarriesDemoSensorData(work));
    }

    // The made-up sensor data of a demo template never goes into a converter
    // that holds real sensor data; a simulated one, holding demo data, takes
    // it, and so does the demo converter whatever it holds.
    void demoDataStaysOutOfRealConverters_data()
    {
        QTest::addColumn<bool>("realConverter");
        QTest::addColumn<bool>("demoRun");
        QTest::addColumn<bool>("written");
        QTest::newRow("a real converter") << true << false << false;
        QTest::newRow("a simulated converter") << false << false << true;
        QTest::newRow("the demo converter") << true << true << true;
    }
    void demoDataStaysOutOfRealConverters()
    {
        QFETCH(bool, realConverter);
        QFETCH(bool, demoRun);
        QFETCH(bool, written);
        if (demoRun)
            DemoMode::Enable(false);
        const SensorCatalog sensors = Catalog();
        const CParamDravo held = realConverter ? RealUnit() : DemoMode::FreshImage();
        CSimDevice device(CSimConfig(), held);
        CMemoryPort port;
        port.Plug(QStringLiteral("/dev/memory"), &device);
        // A demo template taken for the sensor change.
        CParamDravo work = held;
        CopyTemplateData(work, DemoTemplate(sensors[22], 22));
        SafeWrite::Request request;
        request.read = {QStringLiteral("/dev/memory"), CSimConfig{}.DeviceVersion,
                        CSimConfig{}.LoaderVersion, held};
        request.work = work;
        request.sensors = sensors;
        const SafeWrite::Result r = SafeWrite::Write(port, request, nullptr);
        if (written) {
            QCOMPARE(int(r.outcome), int(SafeWrite::Outcome::Proved));
            QCOMPARE(FindSensor(sensors, device.Image()), 22);
            return;
        }
        QCOMPARE(int(r.outcome), int(SafeWrite::Outcome::Refused));
        QCOMPARE(int(r.check.check), int(ParamRules::ParamCheck::DemoData));
        QCOMPARE(r.check.text, DemoDataRefusedText());
        QCOMPARE(r.blocksWritten, 0);
        QVERIFY(device.Image() == held);
    }
};

QTEST_GUILESS_MAIN(TestDemoPort)
#include "tst_demoport.moc"
