// Port names that are URLs: what is a URL, how one is taken apart, and where
// URLs stand in the port list among globbed paths.

#include "link/PortList.h"
#include "link/PortUrl.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Qt Test runs parse and isUrl once for each row of the _data slot with the same name, so a new
// case is a new row, and each QFETCH must match its column by name and type.
class TestPortUrl : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("scheme"); // valid: rfc2217 or socket
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("error"); // invalid: a word of the error

        // Both helpers fill all six columns, as a row must. The columns that do not apply get an
        // empty string or 0, which parse never looks at.
        const auto ok = [](const char* tag, const char* name, const char* scheme, const char* host,
                           int port) {
            QTest::newRow(tag) << QString::fromUtf8(name) << true << QString::fromLatin1(scheme)
                               << QString::fromUtf8(host) << port << QString();
        };
        const auto bad = [](const char* tag, const char* name, const char* error) {
            QTest::newRow(tag) << QString::fromUtf8(name) << false << QString() << QString() << 0
                               << QString::fromUtf8(error);
        };
        ok("rfc2217 ipv4", "rfc2217://127.0.0.1:4001", "rfc2217", "127.0.0.1", 4001);
        ok("socket name", "socket://ser2net.plant.local:2000", "socket", "ser2net.plant.local",
           2000);
        // The scheme is recognised whatever its case, while SchemeName gives it back in lower
        // case.
        ok("scheme in capitals", "RFC2217://box:1", "rfc2217", "box", 1);
        // The port range is pinned at its edges: 65535 passes here, while 0 and 65536 are refused
        // below.
        ok("highest port", "socket://box:65535", "socket", "box", 65535);
        // The brackets only mark off the address in the URL: "[::1]" must come out as the host
        // "::1".
        ok("ipv6", "rfc2217://[::1]:4001", "rfc2217", "::1", 4001);
        ok("ipv6 with zone", "socket://[fe80::1%eth0]:7", "socket", "fe80::1%eth0", 7);
        ok("underscore and dash", "socket://cab-7_b:9", "socket", "cab-7_b", 9);
        bad("unknown scheme", "tcp://box:1", "неизвестная схема");
        // A missing colon and a colon with nothing behind it are told apart: the first asks for a
        // port, the second complains about the number.
        bad("no port", "rfc2217://box", "нужен порт");
        bad("empty port", "rfc2217://box:", "номер порта");
        bad("port zero", "rfc2217://box:0", "номер порта");
        bad("port too high", "rfc2217://box:65536", "номер порта");
        // A plain number conversion may take "+80" as 80; this row holds the parser to digits
        // alone.
        bad("port with sign", "rfc2217://box:+80", "номер порта");
        bad("port not a number", "rfc2217://box:http", "номер порта");
        bad("path after port", "rfc2217://box:80/x", "номер порта");
        bad("no host", "socket://:80", "не задан узел");
        // Without brackets the last group is ambiguous: "::1:80" is itself an IPv6 address, so the
        // parser must refuse it instead of guessing where the port starts.
        bad("ipv6 without brackets", "socket://::1:80", "в скобках");
        bad("open bracket", "socket://[::1:80", "скобки");
        bad("not ipv6 in brackets", "socket://[box]:80", "IPv6");
        bad("comma in host", "socket://a,b:80", "имя узла");
        bad("space in host", "socket://a b:80", "имя узла");
        bad("parenthesis in host", "socket://a(b):80", "имя узла");
        bad("user in host", "socket://me@box:80", "имя узла");
        bad("empty label", "socket://a..b:80", "имя узла");
        bad("not a url", "/dev/ttyUSB0", "не адрес порта");
    }

    void parse()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        const PortUrl url = ParsePortUrl(name);
        QCOMPARE(url.Valid(), valid);
        // A refused name is judged by a fragment of its error alone, so the rest of the wording
        // may change. The return skips the columns that hold only fillers.
        if (!valid) {
            QFETCH(QString, error);
            QVERIFY2(url.error.contains(error), qPrintable(url.error));
            return;
        }
        QFETCH(QString, scheme);
        QFETCH(QString, host);
        QFETCH(int, port);
        QCOMPARE(url.SchemeName(), scheme);
        QCOMPARE(url.host, host);
        QCOMPARE(int(url.port), port);
    }

    void isUrl_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("url");
        QTest::newRow("rfc2217") << "rfc2217://h:1" << true;
        QTest::newRow("unknown scheme") << "tcp://h:1" << true;
        QTest::newRow("device") << "/dev/ttyUSB0" << false;
        QTest::newRow("glob") << "/tmp/dravo*" << false;
        QTest::newRow("relative") << "ports/a" << false;
        // "://" counts only after a scheme at the very start, so a path that happens to contain it
        // stays a path.
        QTest::newRow("separator in a path") << "/tmp/a://b" << false;
        QTest::newRow("no scheme") << "://h:1" << false;
        QTest::newRow("scheme from a digit") << "1x://h:1" << false;
    }

    void isUrl()
    {
        QFETCH(QString, name);
        QFETCH(bool, url);
        QCOMPARE(IsPortUrl(name), url);
    }

    void hostPort()
    {
        // HostPort puts back the brackets that parsing took off; without them "::1:4001" would not
        // show where the address ends.
        QCOMPARE(ParsePortUrl(QStringLiteral("rfc2217://[::1]:4001")).HostPort(),
                 QStringLiteral("[::1]:4001"));
        QCOMPARE(ParsePortUrl(QStringLiteral("socket://box:7")).HostPort(),
                 QStringLiteral("box:7"));
    }

    // URLs are taken as they are, in their place among the globbed paths.
    void portListKeepsUrlsInOrder()
    {
        QTemporaryDir dir;
        // The patterns match names that exist on disk, so empty files are enough.
        for (const char* name : {"p10", "p2", "q1"}) {
            QFile f(dir.filePath(QLatin1String(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const QString url1 = QStringLiteral("rfc2217://box:4001");
        const QString url2 = QStringLiteral("socket://[::1]:7");
        // A URL with glob characters is not globbed either.
        const QString url3 = QStringLiteral("socket://*:1");
        const QStringList list = GetPortList({url1, dir.filePath(QStringLiteral("p*")), url2,
                                              dir.filePath(QStringLiteral("q*")), url3});
        // Each pattern expands where it stood, with p2 ahead of p10, which plain string order
        // would reverse.
        QCOMPARE(list, (QStringList{url1, dir.filePath(QStringLiteral("p2")),
                                    dir.filePath(QStringLiteral("p10")), url2,
                                    dir.filePath(QStringLiteral("q1")), url3}));
    }
};

// The .moc include has to follow the class, because Q_OBJECT is used in a source file and not in a
// header.
QTEST_GUILESS_MAIN(TestPortUrl)
#include "tst_porturl.moc"
