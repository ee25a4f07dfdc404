#include "model/ParamDravo.h"
#include "model/SensorCatalog.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/file.h>

namespace {

// One record of the file: 7 lines, CR LF line ends as a Windows editor writes them.
QByteArray Record(int i, const QByteArray& unit = "\xB0\xD1")
{
    // The lines are name, image file, class, type, unit, low limit and high limit. The class is 1
    // throughout and the type is i, so the 36 pairs differ. Record(3) gives S3.dat, 1, 3, the
    // unit, -3.5 and 103.
    return "\xC4\xE0\xF2\xF7\xE8\xEA " + QByteArray::number(i) + "\r\n" // "Датчик i"
           + "S" + QByteArray::number(i) + ".dat\r\n" + "1\r\n" + QByteArray::number(i) + "\r\n" +
           unit + "\r\n" + "-" + QByteArray::number(i) + ".5\r\n" + QByteArray::number(100 + i) +
           "\r\n";
}

QByteArray Records(int n)
{
    QByteArray b;
    for (int i = 0; i < n; ++i)
        b += Record(i);
    return b;
}

// Names and image files are enough to tell a catalog made by Records from the table. The sizes are
// compared first so that the loop cannot index past the end of d.
bool IsBuiltIn(const SensorCatalog& c)
{
    SensorCatalog d;
    FillDefaultSensors(d);
    if (c.size() != d.size())
        return false;
    for (int i = 0; i < c.size(); ++i)
        if (c[i].Name != d[i].Name || c[i].ImageFile != d[i].ImageFile)
            return false;
    return true;
}

} // namespace

class TestSensorCatalog : public QObject
{
    Q_OBJECT
private slots:
    void builtInTable()
    {
        SensorCatalog c;
        FillDefaultSensors(c);
        QCOMPARE(c.size(), 36);
        QCOMPARE(c[30].Name, QStringLiteral("TCM W100 = 1,4260"));
        QCOMPARE(c[30].ImageFile, QStringLiteral("R426_53.dat"));
        QCOMPARE(c[30].SensorClass, quint8(1));
        QCOMPARE(c[30].SensorType, quint8(9));
        // The two alphabets of the units, character for character.
        QCOMPARE(c[5].Unit, QString::fromUtf16(u"\u00B0\u0421"));
        QCOMPARE(c[6].Unit, QString::fromUtf16(u"\u00B0\u0421"));
        QCOMPARE(c[7].Unit, QString::fromUtf16(u"\u00B0C"));
        QCOMPARE(c[35].Unit, QString::fromUtf16(u"\u00B0C"));
        QCOMPARE(c[0].Unit, QString::fromUtf16(u"\u043C\u0410"));
        QCOMPARE(c[3].Unit, QString::fromUtf16(u"\u043C\u0412"));
        QCOMPARE(c[4].Unit, QString::fromUtf16(u"\u0412"));
        QVERIFY(c[3].Name.contains(QString::fromUtf16(u" \u2013 ")));
        QVERIFY(c[4].Name.contains(QString::fromUtf16(u"0 \u2013 1")));
        QCOMPARE(c[7].Name,
                 QString::fromUtf16(u"\u0422\u0435\u0440\u043C\u043E\u043F\u0430\u0440\u0430 "
                                    u"\u0422\u0425\u0410 (K)"));
        QCOMPARE(c[32].Name, QString::fromUtf16(u"\u0422\u0421\u041F (1K\u041F) W100 = 1,3910"));
        QCOMPARE(c[5].LimitHigh, 1810.0f);
        QCOMPARE(c[12].LimitLow, -260.0f);
    }

    void findSensor_data()
    {
        QTest::addColumn<int>("cls");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("index");
        QTest::newRow("1 9") << 1 << 9 << 30;
        QTest::newRow("2 5") << 2 << 5 << -1;
        QTest::newRow("0 0") << 0 << 0 << 8;
        QTest::newRow("0 1") << 0 << 1 << 7;
    }
    void findSensor()
    {
        QFETCH(int, cls);
        QFETCH(int, type);
        QFETCH(int, index);
        SensorCatalog c;
        FillDefaultSensors(c);
        CParamDravo p;
        p.SetSensorClass(quint8(cls));
        p.SetSensorType(quint8(type));
        QCOMPARE(FindSensor(c, p), index);
    }

    void firstOfDuplicatesWins()
    {
        SensorCatalog c = ParseSensorCatalog(Records(36));
        // Entry 20 now has class 1 and type 3, the same pair as entry 3. A search that kept the
        // last match would give 20.
        c[20].SensorType = 3;
        CParamDravo p;
        p.SetSensorClass(1);
        p.SetSensorType(3);
        QCOMPARE(FindSensor(c, p), 3);
    }

    void fileShapes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("fromFile");
        QTest::newRow("36 records") << Records(36) << true;
        QTest::newRow("36 and more lines") << Records(37) + "extra\r\n" << true;
        QTest::newRow("35 and a partial record") << Records(35) + "a\r\nb\r\n1\r\n2\r\n" << false;
        QTest::newRow("35") << Records(35) << false;
        QTest::newRow("empty") << QByteArray() << false;
        QByteArray noFinalLf = Records(36);
        noFinalLf.chop(2);
        QTest::newRow("last line without line feed") << noFinalLf << true;
        QByteArray lfOnly = Records(36);
        lfOnly.replace("\r\n", "\n");
        QTest::newRow("plain line feeds") << lfOnly << true;
        QByteArray ctrlZ = Records(35) + "\x1A" + Record(35);
        QTest::newRow("ctrl-z ends the file") << ctrlZ << false;
        QTest::newRow("garbage") << QByteArray(5000, '\x07') << false;
        // Lines of anything but a catalog: names of junk and limits 0..0
        // would make every sensor's range check refuse every value.
        QByteArray junk;
        for (int i = 0; i < 20000; ++i)
            junk += "junk line " + QByteArray::number(i % 7 == 5 ? -1 : i) + " of a log\r\n";
        QByteArray words;
        for (int i = 0; i < 300; ++i)
            words += "lorem ipsum\r\n";
        QTest::newRow("many junk lines") << words + junk << false;
        QByteArray noLimits = Records(36);
        noLimits.replace("\r\n135\r\n", "\r\nhigh\r\n");
        QTest::newRow("a limit that is no number") << noLimits << false;
    }
    void fileShapes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, fromFile);
        const SensorCatalog c = ParseSensorCatalog(bytes);
        QCOMPARE(c.size(), 36);
        QCOMPARE(IsBuiltIn(c), !fromFile);
        if (fromFile) {
            QCOMPARE(c[35].Name, QString::fromUtf16(u"\u0414\u0430\u0442\u0447\u0438\u043A 35"));
            QCOMPARE(c[35].LimitHigh, 135.0f);
            QCOMPARE(c[0].Unit, QString::fromUtf16(u"\u00B0\u0421"));
        }
    }

    void fieldParsing()
    {
        QByteArray b = Records(36);
        // Replace record 0 with odd values.
        const QByteArray odd = QByteArray("  blank name \r\n") + "x.dat\r\n" + "2abc\r\n" +
                               "300\r\n" + "\r\n" + "1e3\r\n" + "-50,5\r\n";
        b = odd + b.mid(Record(0).size());
        const SensorCatalog c = ParseSensorCatalog(b);
        QCOMPARE(c[0].Name, QStringLiteral("  blank name "));
        QCOMPARE(c[0].SensorClass, quint8(2));
        QCOMPARE(c[0].SensorType, quint8(44));
        QCOMPARE(c[0].Unit, QString());
        QCOMPARE(c[0].LimitLow, 1000.0f);
        QCOMPARE(c[0].LimitHigh, -50.0f);
        QCOMPARE(c[1].SensorType, quint8(1));

        QByteArray minus = Records(36);
        minus.replace("\r\n1\r\n1\r\n", "\r\n-1\r\nabc\r\n");
        const SensorCatalog m = ParseSensorCatalog(minus);
        QCOMPARE(m[1].SensorClass, quint8(255));
        QCOMPARE(m[1].SensorType, quint8(0));
    }

    void emptyNameStillCounts()
    {
        QByteArray b = Records(36);
        // Drops the text of the first line but keeps a line end, so the empty name still takes its
        // place and the record keeps seven lines.
        b = "\r\n" + b.mid(b.indexOf("\r\n") + 2);
        const SensorCatalog c = ParseSensorCatalog(b);
        QVERIFY(!IsBuiltIn(c));
        QCOMPARE(c[0].Name, QString());
    }

    void fromDisk()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Sensors.dat"));
        QVERIFY(IsBuiltIn(LoadSensorCatalog(path))); // no file

        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(Records(36));
        f.close();
        QVERIFY(!IsBuiltIn(LoadSensorCatalog(path)));

        // Held exclusively by another program: as if absent.
        QFile holder(path);
        QVERIFY(holder.open(QIODevice::ReadOnly));
        // The lock belongs to this open file, not to the process, so it also stands against the
        // separate open inside LoadSensorCatalog. The holder must stay open until the load is
        // done, since closing it releases the lock.
        QCOMPARE(::flock(holder.handle(), LOCK_EX | LOCK_NB), 0);
        QVERIFY(IsBuiltIn(LoadSensorCatalog(path)));
    }

    // UTF-8 whenever the file is valid UTF-8 with any byte outside ASCII;
    // Windows-1251 otherwise.
    void encodingOfTheFile_data()
    {
        QTest::addColumn<QByteArray>("name"); // record 0's name, as the file has it
        QTest::addColumn<QByteArray>("unit");
        QTest::addColumn<QString>("shownName");
        QTest::addColumn<QString>("shownUnit");
        const QString degreeC = QString::fromUtf16(u"\u00B0C");
        QTest::newRow("Windows-1251 with Cyrillic")
            << QByteArray("\xC4\xE0\xF2\xF7\xE8\xEA") << QByteArray("\xB0\xD1")
            << QStringLiteral("Датчик") << QString::fromUtf16(u"\u00B0\u0421");
        QTest::newRow("UTF-8 with Cyrillic")
            << QByteArray("Датчик") << QByteArray("°С") << QStringLiteral("Датчик")
            << QString::fromUtf16(u"\u00B0\u0421");
        QTest::newRow("UTF-8, all Latin but the degree sign")
            << QByteArray("Sensor") << QByteArray("°C") << QStringLiteral("Sensor") << degreeC;
        QTest::newRow("UTF-8 with a byte-order mark, all ASCII")
            << QByteArray("\xEF\xBB\xBFSensor") << QByteArray("C") << QStringLiteral("Sensor")
            << QStringLiteral("C");
        QTest::newRow("Windows-1251, all Latin but the degree sign")
            << QByteArray("Sensor")
            << QByteArray("\xB0"
                          "C")
            << QStringLiteral("Sensor") << degreeC;
    }
    void encodingOfTheFile()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, unit);
        QFETCH(QString, shownName);
        QFETCH(QString, shownUnit);
        QByteArray file = name + "\r\nS0.dat\r\n1\r\n0\r\n" + unit + "\r\n-1\r\n100\r\n";
        for (int i = 1; i < kSensorCount; ++i)
            file += "Sensor " + QByteArray::number(i) + "\r\nS" + QByteArray::number(i) +
                    ".dat\r\n1\r\n" + QByteArray::number(i) + "\r\nC\r\n-1\r\n100\r\n";
        const SensorCatalog c = ParseSensorCatalog(file);
        QCOMPARE(c[0].Name, shownName);
        QCOMPARE(c[0].Unit, shownUnit);
        QCOMPARE(c[1].Name, QStringLiteral("Sensor 1"));
    }

    void cp1251()
    {
        // 0xC0 and 0xFF are the two ends of the run that maps in order to U+0410 through U+044F;
        // the other four bytes lie outside it.
        QCOMPARE(DecodeCp1251("\xC0\xFF\xA8\xB8\xB9\x96"),
                 QString::fromUtf16(u"\u0410\u044F\u0401\u0451\u2116\u2013"));
    }
};

QTEST_APPLESS_MAIN(TestSensorCatalog)
#include "tst_sensorcatalog.moc"
