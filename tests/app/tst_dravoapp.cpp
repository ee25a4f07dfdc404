/*
 * Checks what CDravoApp holds right after construction and how it finds the sensor position. Each
 * test gives it a fresh temporary folder as the program folder, so no test depends on installed
 * files or on another test. Only the catalog test puts a Sensors.dat there, and it does so before
 * the constructor runs.
 */
#include "app/DravoApp.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestDravoApp : public QObject
{
    Q_OBJECT
private slots:
    void stateAfterConstruction()
    {
        QTemporaryDir dir;
        CDravoApp app(dir.path());
        // Both images start with zeros except byte 142, which is 5.
        for (const CParamDravo* p : {&app.m_ParamWork, &app.m_ParamDevice})
            for (int i = 0; i < CParamDravo::Size; ++i)
                QCOMPARE(p->m_Data[i], quint8(i == 142 ? 5 : 0));
        QCOMPARE(app.m_SensorIndex, 0);
        QCOMPARE(app.m_Connected, quint8(0));
        QCOMPARE(app.m_DeviceVersion, quint16(0));
        QCOMPARE(app.m_LoaderVersion, quint16(0));
        QCOMPARE(app.m_Sensors.size(), 36); // no catalog file: the built-in table
        QCOMPARE(app.m_Sensors[30].Name, QStringLiteral("TCM W100 = 1,4260"));
        QCOMPARE(app.m_ProgramDir, dir.path());
    }

    // The position follows the working image's sensor bytes, whatever it was.
    void sensorIndexFollowsTheImage_data()
    {
        QTest::addColumn<int>("sensorClass");
        QTest::addColumn<int>("sensorType");
        QTest::addColumn<int>("index");
        QTest::newRow("in the catalog") << 0 << 1 << 7;
        QTest::newRow("not in it") << 0 << 99 << -1;
    }
    void sensorIndexFollowsTheImage()
    {
        QFETCH(int, sensorClass);
        QFETCH(int, sensorType);
        QFETCH(int, index);
        QTemporaryDir dir;
        CDravoApp app(dir.path());
        // Neither row expects 3, so a derivation that left the old position alone would fail.
        app.m_SensorIndex = 3;
        app.m_ParamWork.SetSensorClass(quint8(sensorClass));
        app.m_ParamWork.SetSensorType(quint8(sensorType));
        app.DeriveSensorIndex();
        QCOMPARE(app.m_SensorIndex, index);
        QCOMPARE(app.CurrentSensor() != nullptr, index >= 0);
    }

    void unitTable()
    {
        QTemporaryDir dir;
        CDravoApp app(dir.path());
        QCOMPARE(app.m_Units.size(), 7);
        for (int m = 0; m < 4; ++m)
            QCOMPARE(app.m_Units[m], QString::fromUtf16(u"\u0412"));
        QCOMPARE(app.m_Units[4], QString());
        // The two letters look alike on the screen, so the code points are spelled out: entry 5
        // ends in a Latin A, entry 6 in a Cyrillic one.
        QCOMPARE(app.m_Units[5], QString::fromUtf16(u"\u043CA")); // Latin A
        QCOMPARE(app.m_Units[6], QString::fromUtf16(u"\u043C\u0410"));
        // Mode 9 is past the table of seven and gets its last entry.
        QCOMPARE(app.UnitOfMode(9), app.m_Units[6]);
    }

    void catalogFromTheProgramFolder()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("Sensors.dat")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Writes 36 records of seven lines, which differ in the name and in the fourth line.
        for (int i = 0; i < 36; ++i)
            f.write("N" + QByteArray::number(i) + "\nF.dat\n1\n" + QByteArray::number(i) +
                    "\nU\n0\n1\n");
        // Closing flushes the data before the constructor reads the file.
        f.close();
        CDravoApp app(dir.path());
        // The last record proves that the file was read to its end and replaced the built-in
        // names.
        QCOMPARE(app.m_Sensors[35].Name, QStringLiteral("N35"));
    }
};

QTEST_APPLESS_MAIN(TestDravoApp)
#include "tst_dravoapp.moc"
