// The Windows file operations under Wine, as a table: what lies at a name
// (nothing, a file, a folder, a file another handle locks, a file named like
// a device) and what each operation of the file seams makes of it, the
// store's listing of a folder among them.

#include "model/OutputFile.h"
#include "model/RegularFile.h"
#include "store/FolderListing.h"
#include "store/FolderLock.h"
#include "store/StoreFiles.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>

#include <windows.h>

namespace {

enum class At
{
    Nothing,
    File,
    Folder,
    LockedFile,
};

// A file's bytes, read by its \\?\ name: the old device names are files there.
QByteArray Read(const QString& path)
{
    const std::wstring native =
        (QStringLiteral("\\\\?\\") + QDir::toNativeSeparators(path)).toStdWString();
    HANDLE h = CreateFileW(native.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return QByteArray("<unreadable>");
    char buffer[256];
    DWORD n = 0;
    const bool ok = ReadFile(h, buffer, sizeof buffer, &n, nullptr);
    CloseHandle(h);
    return ok ? QByteArray(buffer, int(n)) : QByteArray("<unreadable>");
}

// The names in `dir` that are not `keep`: what an operation left behind.
QStringList Leftovers(const QString& dir, const QString& keep)
{
    QStringList names = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.removeAll(keep);
    return names;
}

} // namespace

Q_DECLARE_METATYPE(At)

class TestWinFiles : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_Dir;
    HANDLE m_Locker = INVALID_HANDLE_VALUE;

    // Makes `name` in a folder of its own as `at` says; its path.
    QString Place(const QString& name, At at)
    {
        const QString dir = m_Dir.filePath(QString::number(QRandomGenerator::global()->generate()));
        QDir().mkpath(dir);
        const QString path = dir + QLatin1Char('/') + name;
        // \\?\ for the old device names, which otherwise name the device.
        const std::wstring native =
            (QStringLiteral("\\\\?\\") + QDir::toNativeSeparators(path)).toStdWString();
        if (at == At::Folder) {
            CreateDirectoryW(native.c_str(), nullptr);
        } else if (at == At::File || at == At::LockedFile) {
            HANDLE h = CreateFileW(native.c_str(), GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   CREATE_NEW, 0, nullptr);
            DWORD n = 0;
            WriteFile(h, "old", 3, &n, nullptr);
            if (at == At::LockedFile) {
                // A writer's lock on the whole file, held while the test runs.
                OVERLAPPED all{};
                LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &all);
                m_Locker = h;
            } else {
                CloseHandle(h);
            }
        }
        return path;
    }

private slots:
    void initTestCase() { QVERIFY(m_Dir.isValid()); }

    void cleanup()
    {
        if (m_Locker != INVALID_HANDLE_VALUE)
            CloseHandle(m_Locker);
        m_Locker = INVALID_HANDLE_VALUE;
    }

    void createNew_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<At>("at");
        QTest::addColumn<bool>("placed");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("a new name") << "copy.img" << At::Nothing << true << QByteArray("new");
        QTest::newRow("a name taken") << "copy.img" << At::File << false << QByteArray("old");
        QTest::newRow("a device's name") << "COM1" << At::Nothing << true << QByteArray("new");
        QTest::newRow("a folder's name") << "copy.img" << At::Folder << false << QByteArray();
    }

    void createNew()
    {
        QFETCH(QString, name);
        QFETCH(At, at);
        QFETCH(bool, placed);
        QFETCH(QByteArray, after);
        const QString path = Place(name, at);
        const QString dir = QFileInfo(path).path();
        const CResultOf<StoreFiles::Placed> result = StoreFiles::CreateNew(dir, path, "new");
        QVERIFY2(result.Ok(), qPrintable(result.Message()));
        QCOMPARE(result.Value() == StoreFiles::Placed::Done, placed);
        if (at != At::Folder)
            QCOMPARE(Read(path), after);
        QCOMPARE(Leftovers(dir, name), QStringList());
    }

    void replace_data()
    {
        QTest::addColumn<At>("at");
        QTest::newRow("nothing there") << At::Nothing;
        QTest::newRow("a file") << At::File;
    }

    void replace()
    {
        QFETCH(At, at);
        const QString path = Place(QStringLiteral("index.json"), at);
        const QString dir = QFileInfo(path).path();
        const CResult result = StoreFiles::Replace(dir, path, "new");
        QVERIFY2(result, qPrintable(result.Message()));
        QCOMPARE(Read(path), QByteArray("new"));
        QCOMPARE(Leftovers(dir, QStringLiteral("index.json")), QStringList());
    }

    void openForAppend_data()
    {
        QTest::addColumn<At>("at");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("nothing there") << At::Nothing << true << QByteArray("+");
        QTest::newRow("a file") << At::File << true << QByteArray("old+");
        QTest::newRow("a folder") << At::Folder << false << QByteArray();
    }

    void openForAppend()
    {
        QFETCH(At, at);
        QFETCH(bool, opens);
        QFETCH(QByteArray, after);
        const QString path = Place(QStringLiteral("records.csv"), at);
        QFile file;
        const CResult result = StoreFiles::OpenForAppend(file, path);
        QCOMPARE(result.Ok(), opens);
        if (!opens) {
            QVERIFY(!result.Message().isEmpty());
            return;
        }
        QCOMPARE(file.write("+"), qint64(1));
        file.close();
        QCOMPARE(Read(path), after);
    }

    void openRegularFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<At>("at");
        QTest::addColumn<bool>("shared");
        QTest::addColumn<bool>("opens");
        QTest::newRow("a file") << "TCPLB.DAT" << At::File << false << true;
        QTest::newRow("a file, shared lock") << "TCPLB.DAT" << At::File << true << true;
        QTest::newRow("a locked file") << "TCPLB.DAT" << At::LockedFile << false << true;
        QTest::newRow("a locked file, shared lock")
            << "TCPLB.DAT" << At::LockedFile << true << false;
        QTest::newRow("a folder") << "ImgEEPROM" << At::Folder << false << false;
        QTest::newRow("nothing") << "Sensors.dat" << At::Nothing << false << false;
        QTest::newRow("a file with a device's name") << "NUL" << At::File << false << true;
    }

    void openRegularFile()
    {
        QFETCH(QString, name);
        QFETCH(At, at);
        QFETCH(bool, shared);
        QFETCH(bool, opens);
        const QString path = Place(name, at);
        QFile file;
        const CResult result = OpenRegularFile(
            file, path, shared ? RegularFile::Lock::Shared : RegularFile::Lock::None);
        QVERIFY2(result.Ok() == opens, qPrintable(result.Message()));
        if (opens && at != At::LockedFile)
            QCOMPARE(file.readAll(), QByteArray("old"));
        if (!opens)
            QVERIFY(!result.Message().isEmpty());
    }

    // The store's listing reads a file it listed once, at most the bytes
    // asked for, and tells a longer file by its size.
    void listedFileRead_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<At>("at");
        QTest::addColumn<int>("maxBytes");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("whole");
        QTest::newRow("a file") << "copy.img" << At::File << 512 << true << QByteArray("old")
                                << true;
        QTest::newRow("longer than asked")
            << "copy.img" << At::File << 2 << true << QByteArray("ol") << false;
        QTest::newRow("exactly as long")
            << "copy.img" << At::File << 3 << true << QByteArray("old") << true;
        QTest::newRow("a file with a device's name")
            << "COM1" << At::File << 512 << true << QByteArray("old") << true;
        QTest::newRow("a folder") << "copy.img" << At::Folder << 512 << false << QByteArray()
                                  << false;
        QTest::newRow("nothing") << "copy.img" << At::Nothing << 512 << false << QByteArray()
                                 << false;
    }

    void listedFileRead()
    {
        QFETCH(QString, name);
        QFETCH(At, at);
        QFETCH(int, maxBytes);
        QFETCH(bool, reads);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, whole);
        const CResultOf<FolderListing::Bytes> read =
            FolderListing::ReadFile(Place(name, at), maxBytes);
        QVERIFY2(read.Ok() == reads, qPrintable(read.Message()));
        if (!reads) {
            QVERIFY(!read.Message().isEmpty());
            return;
        }
        QCOMPARE(read.Value().bytes, bytes);
        QCOMPARE(read.Value().whole, whole);
        QCOMPARE(read.Value().size, qint64(3));
    }

    // A folder's names with their kinds, in one pass: files (one named like
    // a device among them) and folders, nothing else.
    void folderListed()
    {
        const QString file = Place(QStringLiteral("TcplK.dat"), At::File);
        const QString dir = QFileInfo(file).path();
        const std::wstring device =
            (QStringLiteral("\\\\?\\") + QDir::toNativeSeparators(dir + QStringLiteral("/COM1")))
                .toStdWString();
        HANDLE h = CreateFileW(device.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        QVERIFY(h != INVALID_HANDLE_VALUE);
        CloseHandle(h);
        QVERIFY(QDir(dir).mkdir(QStringLiteral("unit")));
        FolderListing::Names names = FolderListing::Read(dir);
        names.files.sort();
        QCOMPARE(names.files, (QStringList{QStringLiteral("COM1"), QStringLiteral("TcplK.dat")}));
        QCOMPARE(names.folders, QStringList{QStringLiteral("unit")});
        QVERIFY(FolderListing::IsFolder(dir));
        QVERIFY(!FolderListing::IsFolder(file));
        QVERIFY(!FolderListing::IsFolder(dir + QStringLiteral("/nothing")));
        QCOMPARE(FolderListing::Read(file).files, QStringList());
    }

    void aDeviceIsNoRegularFile()
    {
        QFile file;
        const CResult result = OpenRegularFile(file, QStringLiteral("\\\\.\\NUL"));
        QVERIFY(!result);
        QCOMPARE(result.Message(), QStringLiteral("это не обычный файл"));
    }

    void reparsePointsAreNotFollowed()
    {
        QSKIP("Wine shows a link as the file it leads to, and makes none of its own: symbolic "
              "links and junctions under a file's name are for a real Windows machine");
    }

    void folderLockTakesTurns()
    {
        const QString dir = m_Dir.filePath(QStringLiteral("unit"));
        QVERIFY(QDir().mkpath(dir));
        std::atomic<int> step{0};
        QSemaphore second;
        int seenBySecond = -1;
        std::unique_ptr<QThread> other;
        {
            const CFolderLock first(dir, 10000);
            QVERIFY(first.Held());
            other.reset(QThread::create([&] {
                second.release();
                const CFolderLock lock(dir, 10000);
                seenBySecond = lock.Held() ? step.load() : -2;
            }));
            other->start();
            second.acquire();
            // The other holder waits for this one, however long it takes.
            QThread::msleep(50);
            step = 1;
        }
        QVERIFY(other->wait(10000));
        QCOMPARE(seenBySecond, 1);
    }

    void folderLockWaitsOnlySoLong()
    {
        const QString dir = m_Dir.filePath(QStringLiteral("stuck"));
        QVERIFY(QDir().mkpath(dir));
        const CFolderLock first(dir, 0);
        QVERIFY(first.Held());
        bool held = true;
        std::unique_ptr<QThread> other(
            QThread::create([&] { held = CFolderLock(dir, 100).Held(); }));
        other->start();
        QVERIFY(other->wait(10000));
        // The other holder went on without the lock.
        QVERIFY(!held);
    }

    void outputFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<At>("at");
        QTest::addColumn<bool>("written");
        QTest::newRow("nothing there") << "out.img" << At::Nothing << true;
        QTest::newRow("a file") << "out.img" << At::File << true;
        QTest::newRow("a folder") << "out.img" << At::Folder << false;
        QTest::newRow("a device's name") << "PRN" << At::Nothing << true;
    }

    // A whole file, a file opened from its start and one appended to.
    void outputFile()
    {
        QFETCH(QString, name);
        QFETCH(At, at);
        QFETCH(bool, written);
        const QString path = Place(name, at);
        const QString dir = QFileInfo(path).path();
        QCOMPARE(OutputFile::CheckWritable(path).Ok(), written);
        const CResult whole = OutputFile::WriteWhole(path, "whole");
        QCOMPARE(whole.Ok(), written);
        if (!written) {
            QVERIFY(!whole.Message().isEmpty());
            QFile file;
            QVERIFY(!OutputFile::Open(file, path, OutputFile::Mode::Append));
            return;
        }
        QCOMPARE(Read(path), QByteArray("whole"));
        QFile file;
        QVERIFY(OutputFile::Open(file, path, OutputFile::Mode::Append));
        QCOMPARE(file.write("+"), qint64(1));
        file.close();
        QCOMPARE(Read(path), QByteArray("whole+"));
        QVERIFY(OutputFile::Open(file, path, OutputFile::Mode::Truncate));
        QCOMPARE(file.write("new"), qint64(3));
        file.close();
        QCOMPARE(Read(path), QByteArray("new"));
        QCOMPARE(Leftovers(dir, name), QStringList());
    }

    // A log goes to Windows' own streams as they are; a file's content never.
    void outputStreams()
    {
        QFile file;
        QVERIFY(OutputFile::Open(file, QStringLiteral("NUL"), OutputFile::Mode::Stream));
        QCOMPARE(file.write("trace\n"), qint64(6));
        file.close();
        QVERIFY(!OutputFile::WriteWhole(QStringLiteral("NUL"), "x"));
        QVERIFY(!OutputFile::Open(file, QStringLiteral("NUL"), OutputFile::Mode::Truncate));
    }
};

QTEST_GUILESS_MAIN(TestWinFiles)
#include "tst_winfiles.moc"
