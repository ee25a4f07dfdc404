// What the configurator's window keeps for its next start: the language, the
// network ports and the store, each read back as kept, from the file and
// under the keys every earlier version used.

#include "app/WindowSettings.h"
#include "model/NetPortList.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

class TestWindowSettings : public QObject
{
    Q_OBJECT

    QTemporaryDir m_Config;

    // Where every version of the window kept its settings.
    QString FilePath() const
    {
        return m_Config.filePath(QStringLiteral("dravo-configurator/dravo-configurator.conf"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_Config.isValid());
        // Before the first settings are opened: Qt takes the folder once.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_Config.path()));
    }
    void cleanup() { QFile::remove(FilePath()); }

    void netPortsStoredAgain()
    {
        CWindowSettings settings;
        QVERIFY(settings.NetPorts().isEmpty());
        const QStringList list{QStringLiteral("rfc2217://10.0.0.5:4001"),
                               QStringLiteral("socket://[::1]:2000")};
        settings.SetNetPorts(list);
        QCOMPARE(settings.NetPorts(), list);
        // One entry comes back as a list of one.
        settings.SetNetPorts({list.first()});
        QCOMPARE(settings.NetPorts(), QStringList{list.first()});
        settings.SetNetPorts({});
        QVERIFY(settings.NetPorts().isEmpty());
    }

    // Kept cleaned, as the window's list shows them.
    void netPortsKeptCleaned()
    {
        CWindowSettings settings;
        QStringList many{QStringLiteral(" socket://a:1 "), QString(),
                         QStringLiteral("socket://a:1")};
        for (int i = 0; i < NetPortList::kMaxPorts + 5; ++i)
            many << QStringLiteral("socket://h:%1").arg(i + 1);
        settings.SetNetPorts(many);
        const QStringList kept = settings.NetPorts();
        QCOMPARE(kept.size(), NetPortList::kMaxPorts);
        QCOMPARE(kept.first(), QStringLiteral("socket://a:1"));
        QCOMPARE(kept, NetPortList::Cleaned(many));
    }

    void languageStoredAgain()
    {
        CWindowSettings settings;
        QCOMPARE(settings.Language(), QString());
        settings.SetLanguage(Language::Code::English);
        QCOMPARE(settings.Language(), QStringLiteral("en"));
        settings.SetLanguage(Language::Code::Russian);
        QCOMPARE(CWindowSettings().Language(), QStringLiteral("ru"));
    }

    void storeAddressStoredAgain()
    {
        CWindowSettings settings;
        QCOMPARE(settings.StoreAddress(), QString());
        settings.SetStoreAddress(QStringLiteral(" postgresql://dravo@db/dravo "));
        QCOMPARE(settings.StoreAddress(), QStringLiteral("postgresql://dravo@db/dravo"));
        // The default is no entry at all.
        settings.SetStoreAddress(QStringLiteral("  "));
        QCOMPARE(settings.StoreAddress(), QString());
        QVERIFY(!QSettings(FilePath(), QSettings::IniFormat).contains(QStringLiteral("store")));
    }

    // The choices land in the file and under the keys that earlier versions
    // read, and the choices that earlier versions left are read.
    void earlierFiles_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("ports");
        QTest::addColumn<QString>("store");
        QTest::newRow("all three")
            << QByteArray("[General]\n"
                          "language=en\n"
                          "networkPorts=rfc2217://10.0.0.5:4001, socket://h:2000\n"
                          "store=postgresql://dravo@db.plant.example/dravo\n")
            << QStringLiteral("en")
            << QStringList{QStringLiteral("rfc2217://10.0.0.5:4001"),
                           QStringLiteral("socket://h:2000")}
            << QStringLiteral("postgresql://dravo@db.plant.example/dravo");
        QTest::newRow("one port, a folder")
            << QByteArray("[General]\nlanguage=ru\nnetworkPorts=socket://h:2000\n"
                          "store=/srv/copies\n")
            << QStringLiteral("ru") << QStringList{QStringLiteral("socket://h:2000")}
            << QStringLiteral("/srv/copies");
        QTest::newRow("none") << QByteArray() << QString() << QStringList() << QString();
    }
    void earlierFiles()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, language);
        QFETCH(QStringList, ports);
        QFETCH(QString, store);
        QVERIFY(QDir().mkpath(QFileInfo(FilePath()).path()));
        {
            QFile f(FilePath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(file), file.size());
        }
        const CWindowSettings settings;
        QCOMPARE(settings.Language(), language);
        QCOMPARE(settings.NetPorts(), ports);
        QCOMPARE(settings.StoreAddress(), store);

        QFile::remove(FilePath());
        CWindowSettings written;
        if (const auto code = Language::Parse(language))
            written.SetLanguage(*code);
        written.SetNetPorts(ports);
        written.SetStoreAddress(store);
        QSettings raw(FilePath(), QSettings::IniFormat);
        QCOMPARE(raw.value(QStringLiteral("language")).toString(), language);
        QCOMPARE(raw.value(QStringLiteral("networkPorts")).toStringList(), ports);
        QCOMPARE(raw.value(QStringLiteral("store")).toString(), store);
    }
};

QTEST_GUILESS_MAIN(TestWindowSettings)
#include "tst_windowsettings.moc"
