#include "support/Recorders.h"

#include "model/ParamDravo.h"
#include "model/SensorCatalog.h"
#include "model/TemplateImage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A thermocouple K template (codes 0 and 1) with every byte telling its offset.
QByteArray KTemplate(int size)
{
    QByteArray b(size, '\0');
    // The remainder runs from 0 to 0x6F and bit 7 is set, so these values lie from 0x80 to 0xEF
    // and cannot be mistaken for the 0x33 of the working image. Offset 152 leaves 40, hence 0xA8.
    for (int i = 0; i < size; ++i)
        b[i] = char(0x80 | (i % 0x70));
    b[95] = 0;
    b[96] = 1;
    return b;
}

} // namespace

class TestTemplateImage : public QObject
{
    Q_OBJECT

    QTemporaryDir m_Dir;
    SensorCatalog m_Sensors;
    CParamDravo m_Work;
    CParamDravo m_Device;
    CRecordingReporter m_Reporter;

    void WriteTemplate(const QByteArray& bytes)
    {
        QDir(m_Dir.path()).mkpath(QStringLiteral("ImgEEPROM"));
        QFile f(m_Dir.filePath(QStringLiteral("ImgEEPROM/TcplK.dat")));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    // As the window does: the load's message, if any, shown once.
    bool Load(int index, CProgressSink* progress = nullptr)
    {
        // m_Work receives the result; m_Device supplies the bytes that belong to the device.
        const CResult loaded =
            LoadSensorTemplate(index, m_Sensors, m_Dir.path(), {m_Work, m_Device}, progress);
        loaded.ShowTo(m_Reporter);
        return loaded.Ok();
    }

private slots:
    void init()
    {
        FillDefaultSensors(m_Sensors);
        // m_Dir is shared by the tests, so a template left by an earlier one would let
        // missingTemplateChangesNothing find a file.
        QDir(m_Dir.filePath(QStringLiteral("ImgEEPROM"))).removeRecursively();
        m_Reporter.messages.clear();
        // The working image: a universal 4-20 mA sensor with user settings.
        m_Work.m_Data.fill(0x33);
        // The setters must follow the fill, which would overwrite them. Class 2 with type 1 is
        // catalog entry 1, the index the failure tests expect afterwards.
        m_Work.SetSensorClass(2);
        m_Work.SetSensorType(1);
        m_Work.SetDacMode(6);
        m_Work.SetDacAlarm(21.0f);
        m_Work.SetDacCalLow(0.1f);
        m_Work.SetDacCalHigh(19.9f);
        m_Work.SetLpfTimeConst(2.0f);
        m_Device.m_Data.fill(0xDD);
    }

    void wholeTemplateTakesItsStretches_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("512") << 512;
        QTest::newRow("600, first 512 used") << 600;
    }
    void wholeTemplateTakesItsStretches()
    {
        QFETCH(int, size);
        const QByteArray t = KTemplate(size);
        WriteTemplate(t);
        const CParamDravo before = m_Work;
        CRecordingProgress progress;
        QVERIFY(Load(7, &progress));
        QCOMPARE(FindSensor(m_Sensors, m_Work), 7);
        for (int i = 0; i < CParamDravo::Size; ++i) {
            // The template supplies 92 to 119, 143 to 147 and 152 to the end. Device ownership is
            // asked first and wins inside these ranges too; the remaining bytes keep their earlier
            // value.
            const bool tmpl = (i >= 92 && i <= 119) || (i >= 143 && i <= 147) || i >= 152;
            const quint8 expected = IsDeviceOwned(i) ? quint8(0xDD)
                                    : tmpl           ? quint8(t[i])
                                                     : before.m_Data[i];
            QVERIFY2(m_Work.m_Data[i] == expected, qPrintable(QString::number(i)));
        }
        // The user's settings survive a change of sensor.
        QCOMPARE(m_Work.DacMode(), quint8(6));
        QCOMPARE(m_Work.DacAlarm(), 21.0f);
        QCOMPARE(m_Work.DacCalLow(), 0.1f);
        QCOMPARE(m_Work.DacCalHigh(), 19.9f);
        QCOMPARE(m_Work.LpfTimeConst(), 2.0f);
        QCOMPARE(progress.calls,
                 QStringList({QStringLiteral("begin:Чтение образа EEPROM прибора...:0:100"), "0",
                              "20", "80", "100", "end"}));
        QVERIFY(m_Reporter.messages.isEmpty());
    }

    // A template that cannot give a whole image changes nothing and says so,
    // in the words dravo-cli uses for a short image file.
    void shortTemplateChangesNothing()
    {
        // One byte short: the file opens, so the message gives its size and full path instead of
        // the open error.
        WriteTemplate(KTemplate(511));
        const CParamDravo before = m_Work;
        CRecordingProgress progress;
        QVERIFY(!Load(7, &progress));
        QVERIFY(m_Work == before);
        QCOMPARE(FindSensor(m_Sensors, m_Work), 1);
        QCOMPARE(m_Reporter.Texts(),
                 QStringList(QStringLiteral("Файл образа %1 слишком короткий: 511 байт вместо 512")
                                 .arg(m_Dir.filePath(QStringLiteral("ImgEEPROM/TcplK.dat")))));
        QCOMPARE(m_Reporter.messages[0].kind, CReporter::Kind::Error);
        QCOMPARE(progress.calls.last(), QStringLiteral("end"));
    }

    void missingTemplateChangesNothing()
    {
        const CParamDravo before = m_Work;
        CRecordingProgress progress;
        QVERIFY(!Load(7, &progress));
        QVERIFY(m_Work == before);
        QCOMPARE(FindSensor(m_Sensors, m_Work), 1);
        QCOMPARE(m_Reporter.Texts(),
                 QStringList(QStringLiteral(
                     "Невозможно открыть файл образа EEPROM для данного датчика (TcplK.dat)!")));
        QCOMPARE(m_Reporter.messages[0].kind, CReporter::Kind::Error);
        // A failed load still ends the progress it began, after reaching 100.
        QCOMPARE(progress.calls.last(), QStringLiteral("end"));
        QVERIFY(progress.calls.contains(QStringLiteral("100")));
    }

    // The message of a missing template names the file; what goes with it
    // says where it was looked for and what to do. No other failure has it.
    void missingTemplateSaysWhereAndWhatToDo()
    {
        const CResult missing =
            LoadSensorTemplate(7, m_Sensors, m_Dir.path(), {m_Work, m_Device}, nullptr);
        QVERIFY(!missing);
        const QString advice = TemplateFailureAdvice(missing, 7, m_Sensors, m_Dir.path());
        for (const QString& part :
             {QStringLiteral("TcplK.dat"), QDir::toNativeSeparators(m_Dir.filePath("ImgEEPROM")),
              QStringLiteral("--data-dir"), QStringLiteral("--demo")})
            QVERIFY2(advice.contains(part), qPrintable(advice));
        WriteTemplate(KTemplate(511));
        const CResult shortFile =
            LoadSensorTemplate(7, m_Sensors, m_Dir.path(), {m_Work, m_Device}, nullptr);
        QVERIFY(!shortFile);
        QVERIFY(TemplateFailureAdvice(shortFile, 7, m_Sensors, m_Dir.path()).isEmpty());
    }

    void indexOutsideTheCatalog_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("-1") << -1;
        QTest::newRow("36") << 36;
    }
    void indexOutsideTheCatalog()
    {
        QFETCH(int, index);
        const CParamDravo before = m_Work;
        CRecordingProgress progress;
        QVERIFY(!Load(index, &progress));
        QVERIFY(m_Work == before);
        // The index is refused before progress begins, and the failed result has no message to
        // show.
        QVERIFY(progress.calls.isEmpty());
        QVERIFY(m_Reporter.messages.isEmpty());
    }

    void sensorComesFromTheTemplateBytes()
    {
        QByteArray t = KTemplate(512);
        // Index 7 only picks the file; class and type come from its bytes 95 and 96. With 2 and 5
        // the load still succeeds, but the image then matches no catalog entry.
        t[95] = 2;
        t[96] = 5; // no such sensor
        WriteTemplate(t);
        QVERIFY(Load(7));
        QCOMPARE(FindSensor(m_Sensors, m_Work), -1);
        QCOMPARE(m_Work.SensorType(), quint8(5));
    }
};

QTEST_APPLESS_MAIN(TestTemplateImage)
#include "tst_templateimage.moc"
