// The database address as --store, DRAVO_STORE and the window take it: what
// reaches the driver, and what is refused before anything is opened.

#include "store/PgAddress.h"
#include "store/StoreChoice.h"

#include "store/BackupStore.h"

#include <QtTest>

class TestPgAddress : public QObject
{
    Q_OBJECT

private slots:
    void parses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("dbname");
        QTest::addColumn<QString>("normalized");

        QTest::newRow("full") << "postgresql://station@db.plant.example:5433/dravo"
                              << "station"
                              << "db.plant.example" << 5433 << "dravo"
                              << "postgresql://station@db.plant.example:5433/dravo";
        // A missing port is -1 and a missing user is empty, and Text() then leaves both out.
        QTest::newRow("short scheme, no user, no port") << "postgres://db1/dravo"
                                                        << ""
                                                        << "db1" << -1 << "dravo"
                                                        << "postgresql://db1/dravo";
        // The host is a path here. Its slashes must stay %2F in the normalized text, since a bare
        // slash would end the host and begin the database name.
        QTest::newRow("socket folder") << "postgresql://dravo@%2Frun%2Fpostgresql/plant"
                                       << "dravo"
                                       << "/run/postgresql" << -1 << "plant"
                                       << "postgresql://dravo@%2Frun%2Fpostgresql/plant";
        QTest::newRow("libpq's default host") << "postgresql:///dravo"
                                              << ""
                                              << "" << -1 << "dravo"
                                              << "postgresql:///dravo";
        // The brackets keep the colons of ::1 apart from the one before the port. The host field
        // holds the bare address, and Text() puts the brackets back.
        QTest::newRow("IPv6") << "postgresql://u@[::1]:5432/d"
                              << "u"
                              << "::1" << 5432 << "d"
                              << "postgresql://u@[::1]:5432/d";
        // Quotes and backslashes are data: the driver quotes each value apart.
        QTest::newRow("quote in the names") << "postgresql://o%27brien@h/db%27%3B%20x"
                                            << "o'brien"
                                            << "h" << -1 << "db'; x"
                                            << "postgresql://o%27brien@h/db%27%3B%20x";
    }
    void parses()
    {
        QFETCH(QString, text);
        const CResultOf<CPgAddress> a = CPgAddress::Parse(text);
        // A failure returns from the slot here, so Value() is read below only from a good result.
        QVERIFY2(a.Ok(), qPrintable(a.Message()));
        QTEST(a.Value().user, "user");
        QTEST(a.Value().host, "host");
        QTEST(a.Value().port, "port");
        QTEST(a.Value().dbname, "dbname");
        QTEST(a.Value().Text(), "normalized");
    }

    // Refused with a message that never repeats a password.
    void refuses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("says");

        QTest::newRow("password") << "postgresql://dravo:s3cret@db/dravo"
                                  << "пароль";
        QTest::newRow("empty password") << "postgresql://dravo:@db/dravo"
                                        << "пароль";
        QTest::newRow("options") << "postgresql://db/dravo?sslmode=disable"
                                 << "ожидается";
        QTest::newRow("no database") << "postgresql://db/"
                                     << "ожидается";
        QTest::newRow("port 0") << "postgresql://db:0/dravo"
                                << "порт";
        QTest::newRow("port too big") << "postgresql://db:65536/dravo"
                                      << "порт";
        QTest::newRow("host with a space") << "postgresql://a%20b/dravo"
                                           << "сервера";
        QTest::newRow("control character") << "postgresql://db/dr%0Aavo"
                                           << "ожидается";
        QTest::newRow("other scheme") << "mysql://db/dravo"
                                      << "ожидается";
        // Every place libpq would take a password from is refused, and none
        // of it is shown.
        QTest::newRow("password holding a slash") << "postgresql://dravo:ab/s3cret@db/dravo"
                                                  << "пароль";
        QTest::newRow("password holding an at") << "postgresql://dravo:p@s3cret@db/dravo"
                                                << "пароль";
        QTest::newRow("password parameter") << "postgresql://db/dravo?password=s3cret"
                                            << "пароль";
        QTest::newRow("password parameter among others")
            << "postgresql://db/dravo?sslmode=disable&PassWord=s3cret"
            << "пароль";
        QTest::newRow("TLS key's password") << "postgresql://db/dravo?sslpassword=s3cret"
                                            << "пароль";
        QTest::newRow("key/value password") << "host=db dbname=dravo password=s3cret"
                                            << "пароль";
        QTest::newRow("key/value password quoted")
            << "host=db password = 'a b s3cret\\' x' dbname=dravo"
            << "пароль";
        QTest::newRow("key/value, unknown key") << "host=db dbname=dravo sslmode=require"
                                                << "ожидается";
    }
    void refuses()
    {
        QFETCH(QString, text);
        QFETCH(QString, says);
        const CResultOf<CPgAddress> a = CPgAddress::Parse(text);
        QVERIFY(!a.Ok());
        QVERIFY2(a.Message().contains(says), qPrintable(a.Message()));
        QVERIFY2(!a.Message().contains(QStringLiteral("s3cret")), qPrintable(a.Message()));
        QVERIFY(!CPgAddress::Masked(text).contains(QStringLiteral("s3cret")));
        // What the window and the programs get when they open the store.
        const auto store = StoreChoice::Open(text, QStringLiteral("/tmp/b"), {});
        if (CPgAddress::Looks(text)) {
            QVERIFY(!store);
            QVERIFY(!store.Message().contains(QStringLiteral("s3cret")));
        }
    }

    void keyValueForm()
    {
        const CResultOf<CPgAddress> a =
            CPgAddress::Parse(QStringLiteral("host=db.plant port=5433 user='o\\'b' dbname=dravo"));
        QVERIFY2(a.Ok(), qPrintable(a.Message()));
        QCOMPARE(a.Value().host, QStringLiteral("db.plant"));
        QCOMPARE(a.Value().port, 5433);
        QCOMPARE(a.Value().user, QStringLiteral("o'b"));
        QCOMPARE(a.Value().Text(), QStringLiteral("postgresql://o%27b@db.plant:5433/dravo"));
        // A folder's name is not taken for an address.
        QVERIFY(!CPgAddress::Looks(QStringLiteral("/srv/copies=old")));
        QVERIFY(!CPgAddress::Looks(QStringLiteral("copies")));
    }

    // --store, then DRAVO_STORE, then the window's choice; a folder is the
    // file store there, an address a database, a bad address an error.
    void choosesTheStore()
    {
        // Set before the first choice, so that the option is seen to win over both other sources.
        // The spaces around the option are trimmed.
        qputenv("DRAVO_STORE", "postgresql://env/db");
        QCOMPARE(StoreChoice::Choose(QStringLiteral(" /srv/copies "), QStringLiteral("kept")),
                 QStringLiteral("/srv/copies"));
        QCOMPARE(StoreChoice::Choose(QString(), QStringLiteral("kept")),
                 QStringLiteral("postgresql://env/db"));
        // While the variable is set it wins over the kept choice, so it has to go before that
        // choice can be tested.
        qunsetenv("DRAVO_STORE");
        QCOMPARE(StoreChoice::Choose(QString(), QStringLiteral("kept")), QStringLiteral("kept"));

        const auto file = StoreChoice::Open(QString(), QStringLiteral("/tmp/b"), {});
        // The cast tells which class stands behind the store interface.
        QVERIFY(file && dynamic_cast<CBackupStore*>(file.Value().get()));
        QCOMPARE(file.Value()->Where(), QStringLiteral("/tmp/b"));
        const auto folder =
            StoreChoice::Open(QStringLiteral("/srv/copies"), QStringLiteral("/tmp/b"), {});
        QCOMPARE(folder.Value()->Where(), QStringLiteral("/srv/copies"));
        const auto db =
            StoreChoice::Open(QStringLiteral("postgresql://h/d"), QStringLiteral("/tmp/b"), {});
        QVERIFY(db && !dynamic_cast<CBackupStore*>(db.Value().get()));
        QCOMPARE(db.Value()->Where(), QStringLiteral("postgresql://h/d"));
        // A refused address must give a null store as well as an error, so no folder quietly takes
        // the database's place.
        const auto bad = StoreChoice::Open(QStringLiteral("postgresql://u:pw@h/d"), QString(), {});
        QVERIFY(!bad && !bad.Value());
    }
};

QTEST_GUILESS_MAIN(TestPgAddress)
#include "tst_pgaddress.moc"
