// The file store's journal of writes: an intent is a file of its unit's
// folder from Begin on, closed by End; what else may lie in that folder
// under an intent's name (damaged, foreign, a link) is never taken for one.

#include "store/BackupStore.h"
#include "store/FileJournal.h"
#include "store/IntentFile.h"
#include "support/ImageBytes.h"

#include "model/ConverterIdentity.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

CParamDravo Pattern(quint8 salt)
{
    CParamDravo image;
    for (int i = 0; i < CParamDravo::Size; ++i)
        image.m_Data[i] = quint8(i * 11 + salt);
    return image;
}

CWriteIntent IntentOf(const CParamDravo& earlier, quint8 change = 1)
{
    CWriteIntent i;
    i.id = CWriteIntent::NewId();
    i.unit = UnitFingerprint(earlier);
    i.station = QStringLiteral("bench-2");
    i.user = QStringLiteral("tech");
    i.time = QDateTime::fromString(QStringLiteral("2027-01-02T10:15:00.125Z"), Qt::ISODateWithMs);
    i.intended = earlier;
    i.intended.m_Data[300] ^= change;
    i.earlier = earlier;
    return i;
}

// An intent's file with one of its members replaced.
QByteArray With(const QByteArray& file, const QString& key, const QJsonValue& value)
{
    QJsonObject o = QJsonDocument::fromJson(file).object();
    o.insert(key, value);
    return QJsonDocument(o).toJson();
}
QByteArray With(const CWriteIntent& intent, const QString& key, const QJsonValue& value)
{
    return With(IntentFile::Encode(intent), key, value);
}

QString Base64(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

QString Sha(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace

class TestFileJournal : public QObject
{
    Q_OBJECT

    QTemporaryDir m_Dir;

private slots:
    // Begun: a file of the unit's folder, found unresolved with every fact
    // it was begun with; a failure after some blocks stays unresolved, a
    // proof closes it, and the list keeps it with its end.
    void beginThenEnd()
    {
        const CFileJournal journal(m_Dir.filePath(QStringLiteral("copies")));
        const CWriteIntent begun = IntentOf(Pattern(1));
        const CResultOf<bool> recorded = journal.Begin(begun);
        QVERIFY2(recorded.Value() && recorded.Ok(), qPrintable(recorded.Message()));
        QVERIFY(journal.Holds(begun.unit, begun.id));
        QCOMPARE(ReadAll(journal.PathOf(begun.unit, begun.id)), IntentFile::Encode(begun));

        const QList<CWriteIntent> open = journal.Unresolved(begun.unit).Value();
        QCOMPARE(open.size(), 1);
        const CWriteIntent& found = open[0];
        QCOMPARE(found.id, begun.id);
        QCOMPARE(found.station, begun.station);
        QCOMPARE(found.user, begun.user);
        QCOMPARE(found.time, begun.time);
        QVERIFY(found.intended == begun.intended);
        QVERIFY(found.earlier && *found.earlier == *begun.earlier);
        QCOMPARE(found.state, CWriteIntent::State::Open);
        QCOMPARE(found.blocksWritten, -1);

        CWriteIntent ended = begun;
        ended.state = CWriteIntent::State::Failed;
        ended.blocksWritten = 20;
        ended.ended = begun.time.addSecs(5);
        QVERIFY(journal.End(ended).Ok());
        QCOMPARE(journal.Unresolved(begun.unit).Value().size(), 1);
        QCOMPARE(journal.Unresolved(begun.unit).Value()[0].blocksWritten, 20);
        ended.state = CWriteIntent::State::Proved;
        ended.blocksWritten = CParamDravo::BlockCount;
        QVERIFY(journal.End(ended).Ok());
        QVERIFY(journal.Unresolved(begun.unit).Value().isEmpty());
        const QList<CWriteIntent> all = journal.List(begun.unit).Value();
        QCOMPARE(all.size(), 1);
        QCOMPARE(all[0].state, CWriteIntent::State::Proved);
        QCOMPARE(all[0].ended, ended.ended);
    }

    // Whatever lies in the folder under an intent's name and is not a whole
    // intent of that unit is left out, saying which file; a good one beside
    // it is found all the same.
    void onlyWholeIntentsOfTheUnit_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ownName"); // named after the id it holds
        const CWriteIntent i = IntentOf(Pattern(2));
        const QByteArray image = Bytes(i.intended);
        QTest::newRow("not JSON") << QByteArray("{\"id\": ") << true;
        QTest::newRow("cut short") << IntentFile::Encode(i).left(300) << true;
        QTest::newRow("another unit's") << IntentFile::Encode(IntentOf(Pattern(3))) << true;
        QTest::newRow("under another id's name") << IntentFile::Encode(i) << false;
        QTest::newRow("image of 511 bytes")
            << With(With(i, QStringLiteral("intended"), Base64(image.left(511))),
                    QStringLiteral("intendedSha256"), Sha(image.left(511)))
            << true;
        QTest::newRow("image of 513 bytes")
            << With(With(i, QStringLiteral("intended"), Base64(image + 'x')),
                    QStringLiteral("intendedSha256"), Sha(image + 'x'))
            << true;
        QTest::newRow("hash of other bytes")
            << With(i, QStringLiteral("intendedSha256"), Sha(image.left(500))) << true;
        QTest::newRow("earlier of 64 bytes")
            << With(With(i, QStringLiteral("earlier"), Base64(image.left(64))),
                    QStringLiteral("earlierSha256"), Sha(image.left(64)))
            << true;
        QTest::newRow("open with an end")
            << With(i, QStringLiteral("ended"), QStringLiteral("2027-01-02T10:16:00.000Z")) << true;
        QTest::newRow("blocks beyond the image")
            << With(With(i, QStringLiteral("state"), QStringLiteral("failed")),
                    QStringLiteral("blocksWritten"), 65)
            << true;
        QTest::newRow("no state of ours")
            << With(i, QStringLiteral("state"), QStringLiteral("done")) << true;
        QTest::newRow("far too long")
            << IntentFile::Encode(i) + QByteArray(IntentFile::kMaxBytes, ' ') << true;
    }
    void onlyWholeIntentsOfTheUnit()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ownName);
        const QString root = m_Dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
        const CFileJournal journal(root);
        const CWriteIntent good = IntentOf(Pattern(2), 7);
        QVERIFY(journal.Begin(good).Value());
        const QString id =
            ownName ? QJsonDocument::fromJson(bytes).object().value(QStringLiteral("id")).toString()
                    : CWriteIntent::NewId();
        const QString planted = journal.PathOf(
            good.unit,
            IntentFile::IdOf(IntentFile::FileName(id)).isEmpty() ? CWriteIntent::NewId() : id);
        WriteAll(planted, bytes);

        const CResultOf<QList<CWriteIntent>> listed = journal.List(good.unit);
        QCOMPARE(listed.Value().size(), 1);
        QCOMPARE(listed.Value()[0].id, good.id);
        QCOMPARE(listed.Kind(), CReporter::Kind::Warning);
        QVERIFY2(!listed.Ok() && listed.Message().contains(planted), qPrintable(listed.Message()));
        QCOMPARE(journal.Unresolved(good.unit).Value().size(), 1);
    }

    // A link under an intent's name, to a whole intent of the unit, is no
    // intent of this folder; nor is a unit's folder that is a link.
    void linksAreNotFollowed()
    {
        const QString root = m_Dir.filePath(QStringLiteral("links"));
        const CFileJournal journal(root);
        const CFileJournal elsewhere(m_Dir.filePath(QStringLiteral("elsewhere")));
        const CWriteIntent there = IntentOf(Pattern(4));
        QVERIFY(elsewhere.Begin(there).Value());
        QVERIFY(QDir().mkpath(root + QLatin1Char('/') + there.unit));
        QVERIFY(QFile::link(elsewhere.PathOf(there.unit, there.id),
                            journal.PathOf(there.unit, there.id)));
        QVERIFY(journal.List(there.unit).Value().isEmpty());
        QVERIFY(!journal.Holds(there.unit, there.id));

        const CWriteIntent linked = IntentOf(Pattern(5));
        QVERIFY(QDir().mkpath(m_Dir.filePath(QStringLiteral("target"))));
        QVERIFY(QFile::link(m_Dir.filePath(QStringLiteral("target")),
                            root + QLatin1Char('/') + linked.unit));
        const CResultOf<bool> begun = journal.Begin(linked);
        QVERIFY(!begun.Value());
        QVERIFY(QDir(m_Dir.filePath(QStringLiteral("target"))).isEmpty());
        QVERIFY(journal.List(linked.unit).Value().isEmpty());
    }

    // A unit's name from outside never leads out of the store.
    void unitNameIsNoPath()
    {
        const CFileJournal journal(m_Dir.filePath(QStringLiteral("names/copies")));
        CWriteIntent i = IntentOf(Pattern(6));
        i.unit = QStringLiteral("..");
        QVERIFY(!journal.Begin(i).Value());
        QVERIFY(
            !QFile::exists(m_Dir.filePath(QStringLiteral("names/") + IntentFile::FileName(i.id))));
        QVERIFY(journal.List(QStringLiteral("..")).Value().isEmpty());
        QVERIFY(journal.List(QStringLiteral("../copies")).Value().isEmpty());
    }

    // The file store gives its journal; one that keeps nothing gives none.
    void storeGivesItsJournal()
    {
        const CBackupStore store(m_Dir.filePath(QStringLiteral("store")));
        QVERIFY(store.Journal());
        const CWriteIntent i = IntentOf(Pattern(8));
        QVERIFY(store.Journal()->Begin(i).Value());
        QVERIFY(
            QFile::exists(store.UnitDir(i.unit) + QLatin1Char('/') + IntentFile::FileName(i.id)));
        // Beside the copies, which it is none of.
        QVERIFY(store.List(i.unit).isEmpty());
        QVERIFY(!CBackupStore(QString()).Journal());
    }
};

QTEST_GUILESS_MAIN(TestFileJournal)
#include "tst_filejournal.moc"
