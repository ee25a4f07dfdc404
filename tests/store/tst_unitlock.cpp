// The file store's unit lock held by another program (one stopped in the
// middle, a stuck network lock): a keeper waits for it at most the bound,
// then keeps its copy as a file of its own, with a warning; once the lock
// is free, keepers take turns again.

#include "model/ConverterIdentity.h"
#include "model/ParamDravo.h"
#include "store/BackupStore.h"
#include "store/FolderLock.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

CParamDravo Pattern(quint8 salt)
{
    CParamDravo image;
    for (int i = 0; i < CParamDravo::Size; ++i)
        image.m_Data[i] = quint8(i * 3 + salt);
    return image;
}

} // namespace

class TestUnitLock : public QObject
{
    Q_OBJECT

    QTemporaryDir m_Dir;

    // Another program holding `dir`'s lock until it is killed (the lock is
    // its own, not the command's it runs, which ends with its input).
    static bool Hold(QProcess& holder, const QString& dir)
    {
        holder.start(QStringLiteral("flock"),
                     {QStringLiteral("-x"), QStringLiteral("-o"), dir, QStringLiteral("-c"),
                      QStringLiteral("echo held; exec cat >/dev/null")});
        return holder.waitForReadyRead(30000) && holder.readAll().startsWith("held");
    }

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("flock")).isEmpty())
            QSKIP("no flock program (util-linux)");
    }

    void heldFolderCostsTheBoundOnly_data()
    {
        QTest::addColumn<int>("origin");
        QTest::newRow("read") << int(IStore::Origin::Read);
        QTest::newRow("written") << int(IStore::Origin::Written);
    }
    void heldFolderCostsTheBoundOnly()
    {
        QFETCH(int, origin);
        const CBackupStore store(m_Dir.filePath(QString::fromLatin1(QTest::currentDataTag())),
                                 2000);
        const CParamDravo image = Pattern(1);
        const QString unit = UnitFingerprint(image);
        QVERIFY(store.Keep(image, IStore::Origin::Read).Ok());

        QProcess holder;
        QVERIFY(Hold(holder, store.UnitDir(unit)));
        // The same bytes again: with the folder free this keeps no copy.
        const CResultOf<CBackupStore::Kept> kept =
            store.Remember(image, IStore::Origin(origin), QDateTime::currentDateTimeUtc());
        QCOMPARE(kept.Value(), CBackupStore::Kept::Apart);
        QCOMPARE(kept.Kind(), CReporter::Kind::Warning);
        QVERIFY2(kept.Message().contains(QStringLiteral("занимает другая программа")) &&
                     kept.Message().contains(store.UnitDir(unit)),
                 qPrintable(kept.Message()));
        QCOMPARE(store.List(unit).size(), 2);
        const CResult warned = store.Keep(image, IStore::Origin(origin));
        QCOMPARE(warned.Kind(), CReporter::Kind::Warning);
        QCOMPARE(store.List(unit).size(), 3);

        holder.kill();
        QVERIFY(holder.waitForFinished());
        QCOMPARE(
            store.Remember(image, IStore::Origin::Read, QDateTime::currentDateTimeUtc()).Value(),
            CBackupStore::Kept::SeenAgain);
        QCOMPARE(store.List(unit).size(), 3);
    }

    // The lock itself: not taken while another holds it, taken once free.
    void lockIsBounded()
    {
        const QString dir = m_Dir.filePath(QStringLiteral("bare"));
        QVERIFY(QDir().mkpath(dir));
        QProcess holder;
        QVERIFY(Hold(holder, dir));
        QVERIFY(!CFolderLock(dir, 100).Held());
        holder.kill();
        QVERIFY(holder.waitForFinished());
        QVERIFY(CFolderLock(dir, 100).Held());
    }
};

QTEST_GUILESS_MAIN(TestUnitLock)
#include "tst_unitlock.moc"
