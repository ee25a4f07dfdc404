// Files from outside that are not what their names say: a FIFO, a link to
// one, a link to a device, among the copies, as the catalog, as a template or
// as an image file. None may block the reader or be read as an image; a
// catalog record may not lead a template out of its folder.

#include "model/ImageFile.h"
#include "model/ParamDravo.h"
#include "model/SensorCatalog.h"
#include "model/TemplateImage.h"
#include "store/BackupStore.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class Plant
{
    Fifo,
    LinkToFifo,
    LinkToDevice
};

// Puts the planted thing at `path` (a FIFO beside it where a link needs one).
bool PlantAt(const QString& path, Plant plant)
{
    const QByteArray name = QFile::encodeName(path);
    switch (plant) {
    case Plant::Fifo:
        return ::mkfifo(name.constData(), 0600) == 0;
    case Plant::LinkToFifo:
        return ::mkfifo((name + ".fifo").constData(), 0600) == 0 &&
               QFile::link(path + QStringLiteral(".fifo"), path);
    case Plant::LinkToDevice:
        return QFile::link(QStringLiteral("/dev/zero"), path);
    }
    return false;
}

// Runs `read` on another thread; false when it is still blocked after a
// while. A reader stuck in a FIFO's open is let go by opening the other end.
template <class F> bool ReturnsAtOnce(F read, const QString& fifo)
{
    std::unique_ptr<QThread> thread(QThread::create(read));
    thread->start();
    if (thread->wait(QDeadlineTimer(3000)))
        return true;
    const int fd = ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_NONBLOCK);
    thread->wait();
    if (fd >= 0)
        ::close(fd);
    return false;
}

} // namespace

Q_DECLARE_METATYPE(Plant)

class TestPlantedFiles : public QObject
{
    Q_OBJECT

private slots:
    void plantedFilesAreRefused_data()
    {
        QTest::addColumn<Plant>("plant");
        QTest::newRow("FIFO") << Plant::Fifo;
        QTest::newRow("link to a FIFO") << Plant::LinkToFifo;
        QTest::newRow("link to a device") << Plant::LinkToDevice;
    }
    void plantedFilesAreRefused()
    {
        QFETCH(Plant, plant);
        QTemporaryDir dir;
        SensorCatalog sensors;
        FillDefaultSensors(sensors);
        const auto fifoOf = [](const QString& path) {
            return QFileInfo(path).isSymLink() ? QFileInfo(path).symLinkTarget() : path;
        };

        // Among the copies of a unit: not listed, and not read as an image.
        const CBackupStore store(dir.filePath(QStringLiteral("backups")));
        CParamDravo unit;
        QVERIFY(store.Save(unit, CBackupStore::Origin::Read));
        const QString planted = store.UnitDir(UnitFingerprint(unit)) +
                                QStringLiteral("/20261216T000000.000Z-written.img");
        QVERIFY(PlantAt(planted, plant));
        QCOMPARE(store.List(UnitFingerprint(unit)).size(), 1);
        CResult read;
        QVERIFY(ReturnsAtOnce(
            [&] {
                CParamDravo image;
                read = ReadImageFile(planted, image);
            },
            fifoOf(planted)));
        QVERIFY(!read);
        QVERIFY2(read.Message().contains(planted), qPrintable(read.Message()));

        // As the catalog: the built-in table.
        const QString catalog = dir.filePath(QStringLiteral("Sensors.dat"));
        QVERIFY(PlantAt(catalog, plant));
        SensorCatalog loaded;
        QVERIFY(ReturnsAtOnce([&] { loaded = LoadSensorCatalog(catalog); }, fifoOf(catalog)));
        QCOMPARE(loaded.size(), kSensorCount);
        QCOMPARE(loaded[7].Name, sensors[7].Name);

        // As a template: refused, the image as it was.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("ImgEEPROM")));
        const QString tmpl = dir.filePath(QStringLiteral("ImgEEPROM/") + sensors[7].ImageFile);
        QVERIFY(PlantAt(tmpl, plant));
        CParamDravo work = unit;
        CResult loadedTemplate;
        QVERIFY(ReturnsAtOnce(
            [&] {
                loadedTemplate = LoadSensorTemplate(7, sensors, dir.path(), {work, unit}, nullptr);
            },
            fifoOf(tmpl)));
        QVERIFY(!loadedTemplate);
        QCOMPARE(loadedTemplate.Message(), TemplateOpenErrorText(sensors[7].ImageFile));
        QVERIFY(work == unit);
    }

    // A record's file name leads nowhere but into ImgEEPROM/.
    void templateNameOutsideItsFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("up") << "../x";
        QTest::newRow("a device") << "../../../../dev/ttyS0";
        QTest::newRow("absolute") << "/etc/passwd";
        QTest::newRow("dot dot") << "..";
    }
    void templateNameOutsideItsFolder()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        SensorCatalog sensors;
        FillDefaultSensors(sensors);
        sensors[3].ImageFile = name;
        CParamDravo work, device;
        const CResult loaded = LoadSensorTemplate(3, sensors, dir.path(), {work, device}, nullptr);
        QVERIFY(!loaded);
        QCOMPARE(loaded.Message(), TemplateNameRefusedText(3, name));
        QVERIFY(work == CParamDravo());
    }
};

QTEST_GUILESS_MAIN(TestPlantedFiles)
#include "tst_plantedfiles.moc"
