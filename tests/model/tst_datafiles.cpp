// Data files as they arrive from another system: names in other capitals,
// a catalog saved as UTF-8.

#include "model/DataFiles.h"
#include "model/SensorCatalog.h"
#include "model/TemplateImage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Returns true only when the file opens and takes the whole of `bytes`. The file is closed when
// `f` goes out of scope, so its bytes are on disk before the caller looks for it.
bool Touch(const QString& path, const QByteArray& bytes = "x")
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The built-in table written as a catalog file, by `encode`.
template <class Encode> QByteArray CatalogFile(Encode encode)
{
    SensorCatalog table;
    FillDefaultSensors(table);
    QByteArray bytes;
    for (const tagSTSENSORS& r : table) {
        // Seven lines a record, in the order Name, ImageFile, class, type, Unit, low limit, high
        // limit, each ended by CR LF, the last one too. The reader counts lines to find a record,
        // so a line added or moved here would shift every field after it.
        for (const QString& line :
             {r.Name, r.ImageFile, QString::number(r.SensorClass), QString::number(r.SensorType),
              r.Unit, QString::number(double(r.LimitLow)), QString::number(double(r.LimitHigh))})
            bytes += encode(line) + "\r\n";
    }
    return bytes;
}

// The inverse of DecodeCp1251, found by search: each of the 256 byte values is decoded until one
// gives the wanted character. The first match wins, and a character that no byte decodes to is
// left out of the result.
QByteArray ToCp1251(const QString& text)
{
    QByteArray out;
    for (const QChar c : text) {
        for (int b = 0; b < 256; ++b) {
            if (DecodeCp1251(QByteArray(1, char(b))).at(0) == c) {
                out += char(b);
                break;
            }
        }
    }
    return out;
}

} // namespace

class TestDataFiles : public QObject
{
    Q_OBJECT

private slots:
    void find_data()
    {
        QTest::addColumn<QStringList>("present"); // files made under the folder
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("found"); // relative; as asked when not found
        QTest::newRow("exact") << QStringList{"ImgEEPROM/IT0_20.dat"} << "ImgEEPROM/IT0_20.dat"
                               << "ImgEEPROM/IT0_20.dat";
        QTest::newRow("all capitals") << QStringList{"IMGEEPROM/TCPLB.DAT"} << "ImgEEPROM/TcplB.dat"
                                      << "IMGEEPROM/TCPLB.DAT";
        QTest::newRow("catalog") << QStringList{"SENSORS.DAT"} << "Sensors.dat"
                                 << "SENSORS.DAT";
        // Two separate files only where the file system tells capitals apart. The name spelled
        // exactly as asked must win over the other.
        QTest::newRow("exact wins") << QStringList{"SENSORS.DAT", "Sensors.dat"} << "Sensors.dat"
                                    << "Sensors.dat";
        // The folder matches in other capitals but the file does not. The answer is then the path
        // as asked, not one with the folder's real spelling in it.
        QTest::newRow("missing") << QStringList{"IMGEEPROM/OTHER.DAT"} << "ImgEEPROM/TcplB.dat"
                                 << "ImgEEPROM/TcplB.dat";
    }
    void find()
    {
        QFETCH(QStringList, present);
        QFETCH(QString, asked);
        QFETCH(QString, found);
        // Made anew for each data row and deleted at its end, so files of one row cannot be found
        // by the next.
        QTemporaryDir dir;
        for (const QString& f : present) {
            // Makes the parent folder of the file, for example IMGEEPROM. For a name without a
            // folder that is the temporary folder itself, and mkpath succeeds on a folder that
            // exists.
            QVERIFY(QDir(dir.path()).mkpath(QFileInfo(dir.filePath(f)).path()));
            QVERIFY(Touch(dir.filePath(f)));
        }
        QCOMPARE(DataFiles::Find(dir.path(), asked), dir.path() + QLatin1Char('/') + found);
    }

    // A manufacturer's folder copied from Windows: the template is found.
    void templateInCapitals()
    {
        QTemporaryDir dir;
        SensorCatalog sensors;
        FillDefaultSensors(sensors);
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("IMGEEPROM")));
        const QString upper =
            dir.filePath(QStringLiteral("IMGEEPROM/") + sensors[7].ImageFile.toUpper());
        // The record's ImageFile holds the bare file name; the ImgEEPROM folder is added by
        // TemplatePath, which must match both parts in capitals.
        QVERIFY(Touch(upper, QByteArray(512, '\x11')));
        QCOMPARE(TemplatePath(dir.path(), sensors[7]), upper);
    }

    void catalogEncodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("Windows-1251") << CatalogFile(ToCp1251);
        QTest::newRow("UTF-8") << CatalogFile([](const QString& s) { return s.toUtf8(); });
        // The mark stands once, before the first record. If it were kept as text it would become
        // part of the first Name, and the comparison at index 0 would fail.
        QTest::newRow("UTF-8 with BOM")
            << QByteArray("\xEF\xBB\xBF") +
                   CatalogFile([](const QString& s) { return s.toUtf8(); });
    }
    void catalogEncodings()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        // Written in capitals and opened through CatalogPath, so this covers the search for the
        // name as well as the encoding.
        QVERIFY(Touch(dir.filePath(QStringLiteral("SENSORS.DAT")), bytes));
        const SensorCatalog loaded = LoadSensorCatalog(DataFiles::CatalogPath(dir.path()));
        SensorCatalog table;
        FillDefaultSensors(table);
        // Must come before the loop, which indexes `loaded` up to the size of `table`.
        QCOMPARE(loaded.size(), table.size());
        for (int i = 0; i < table.size(); ++i) {
            QCOMPARE(loaded[i].Name, table[i].Name);
            QCOMPARE(loaded[i].Unit, table[i].Unit);
            QCOMPARE(loaded[i].ImageFile, table[i].ImageFile);
        }
    }

    // Text that is valid UTF-8 with a byte outside ASCII is UTF-8, Cyrillic
    // or not: an all-Latin catalog saved as UTF-8 keeps its accents.
    void utf8WithoutCyrillicIsUtf8()
    {
        // Records of a catalog (the limits are numbers), every text "café".
        const SensorCatalog c = ParseSensorCatalog(
            QByteArray("caf\xC3\xA9\r\ncaf\xC3\xA9\r\n1\r\n1\r\ncaf\xC3\xA9\r\n0\r\n100\r\n")
                .repeated(36));
        QCOMPARE(c[0].Name, QString::fromUtf16(u"caf\u00E9"));
    }
};

QTEST_GUILESS_MAIN(TestDataFiles)
#include "tst_datafiles.moc"
