// The device search and the port choice over dravo-sim pseudo-terminals.

#include "support/Recorders.h"
#include "support/SimProcess.h"

#include "link/DeviceSearch.h"
#include "link/SerialPort.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

// The ports of one test, described by a line of tokens:
//   A<n>  a converter answering with device version n
//   S     a converter that stays silent
//   H     a converter whose port another program holds
//   M     a path where there is no port
//   D<i>  the device of entry i again, under its own (pseudo-terminal) name
class CPortSet
{
public:
    // Turns token i into entry i of ports, starting a simulator where the token needs one. False
    // means that a simulator did not start or a holder could not open its port. "A300 H" gives p00
    // answering with version 300 and p01 held by a second port object.
    bool Build(const QString& tokens, const QString& dir)
    {
        const QStringList list = tokens.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (int i = 0; i < list.size(); ++i) {
            const QString& t = list[i];
            // The number is padded to two digits, so entry 3 becomes p03. The simulator gets this
            // path as its link, so the test knows the name beforehand.
            const QString path = QStringLiteral("%1/p%2").arg(dir).arg(i, 2, 10, QLatin1Char('0'));
            QStringList args{QStringLiteral("--link"), path};
            if (t.startsWith(QLatin1Char('A')))
                args << QStringLiteral("--device-version") << t.mid(1);
            else if (t == QLatin1String("S") || t == QLatin1String("H"))
                args << QStringLiteral("--silent");
            if (t == QLatin1String("M")) {
                ports << path;
                // A null entry keeps sims in step with ports, so that a later D<i> can use i as an
                // index into both.
                sims.emplace_back();
                continue;
            }
            if (t.startsWith(QLatin1Char('D'))) {
                // i must name an earlier A, S or H entry, because M and D entries hold a null
                // simulator. Port() gives the device's own name, not the link path, so two
                // different names lead to one converter.
                ports << sims.at(t.mid(1).toInt())->Port();
                sims.emplace_back();
                continue;
            }
            sims.push_back(std::make_unique<CSimProcess>());
            if (!sims.back()->Start(args))
                return false;
            ports << path;
            if (t == QLatin1String("H")) {
                // Kept in a member, not a local, because the port must stay open while the search
                // runs.
                holders.push_back(std::make_unique<CSerialPort>());
                if (!holders.back()->Open(path))
                    return false;
            }
        }
        return true;
    }

    QStringList ports;
    std::vector<std::unique_ptr<CSimProcess>> sims;
    // Declared after sims and so destroyed first: the held ports close before their simulators go.
    std::vector<std::unique_ptr<CSerialPort>> holders;
};

class TestDeviceSearch : public QObject
{
    Q_OBJECT

private slots:
    void search_data()
    {
        QTest::addColumn<QString>("tokens");
        QTest::addColumn<QString>("opened");   // per port, 1: could be opened
        QTest::addColumn<QString>("answered"); // per port, 1: a converter answered
        QTest::addColumn<int>("chosen");       // -1: none
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("leftOpen"); // the port left open; -1: none
        QTest::newRow("one among silent") << "S A300 S S"
                                          << "1111"
                                          << "0100" << 1 << 300 << 3;
        QTest::newRow("the later of two wins") << "A300 S A301"
                                               << "111"
                                               << "101" << 2 << 301 << 2;
        QTest::newRow("none answers") << "S M S"
                                      << "101"
                                      << "000" << -1 << 0 << 2;
        QTest::newRow("held port left out") << "A300 H"
                                            << "10"
                                            << "10" << 0 << 300 << 0;
        QTest::newRow("absent port last") << "S A302 M"
                                          << "110"
                                          << "010" << 1 << 302 << 1;
        QTest::newRow("one device, two names") << "A303 D0"
                                               << "11"
                                               << "11" << 1 << 303 << 1;
        QTest::newRow("nothing to open") << "M H"
                                         << "00"
                                         << "00" << -1 << 0 << -1;
        QTest::newRow("empty list") << ""
                                    << ""
                                    << "" << -1 << 0 << -1;
    }
    void search()
    {
        QFETCH(QString, tokens);
        QFETCH(QString, opened);
        QFETCH(QString, answered);
        QFETCH(int, chosen);
        QFETCH(int, version);
        QFETCH(int, leftOpen);
        QTemporaryDir dir;
        CPortSet set;
        QVERIFY(set.Build(tokens, dir.path()));

        CSerialPort port;
        CRecordingProgress progress;
        const SearchResult r = SearchDevice(set.ports, port, &progress);

        QCOMPARE(r.ports.size(), set.ports.size());
        QString gotOpened, gotAnswered;
        QStringList openedPorts;
        for (int i = 0; i < r.ports.size(); ++i) {
            QCOMPARE(r.ports[i].port, set.ports[i]);
            gotOpened += r.ports[i].opened ? u'1' : u'0';
            gotAnswered += r.ports[i].answered ? u'1' : u'0';
            if (r.ports[i].opened)
                openedPorts << set.ports[i];
        }
        QCOMPARE(gotOpened, opened);
        QCOMPARE(gotAnswered, answered);
        QCOMPARE(r.OpenedPorts(), openedPorts);
        QCOMPARE(r.connected, chosen >= 0);
        QCOMPARE(r.chosen, chosen >= 0 ? set.ports[chosen] : QString());
        QCOMPARE(int(r.deviceVersion), version);
        QCOMPARE(int(r.loaderVersion), chosen >= 0 ? 5 : 0);

        QCOMPARE(port.IsOpen(), leftOpen >= 0);
        if (leftOpen >= 0) {
            QCOMPARE(port.PortName(), set.ports[leftOpen]);
            QCOMPARE(port.ReadTimeout(), kSearchTimeoutMs);
        }

        const int n = int(set.ports.size());
        QCOMPARE(progress.calls.first(), QStringLiteral("begin:Поиск прибора...:0:%1").arg(n));
        QCOMPARE(progress.calls.last(), QStringLiteral("end"));
        const QStringList steps = progress.calls.mid(1, progress.calls.size() - 2);
        QCOMPARE(steps.first(), QStringLiteral("0"));
        QCOMPARE(steps.last(), QString::number(n));
        for (int i = 1; i < steps.size(); ++i)
            QVERIFY(steps[i].toInt() > steps[i - 1].toInt());
    }

    void searchStatusTexts()
    {
        QCOMPARE(SearchStatusText(QString()), QStringLiteral("Прибор не обнаружен."));
        QCOMPARE(SearchStatusText(QStringLiteral("/dev/ttyUSB0")),
                 QStringLiteral("Прибор обнаружен. Порт подключения: /dev/ttyUSB0"));
    }

    // The caller's own port may hold a listed port: the search lets it go first.
    void searchClosesCallersPortFirst()
    {
        QTemporaryDir dir;
        CPortSet set;
        QVERIFY(set.Build(QStringLiteral("A310"), dir.path()));
        CSerialPort port;
        QVERIFY(port.Open(set.ports[0]));
        const SearchResult r = SearchDevice(set.ports, port);
        QVERIFY(r.connected);
        QCOMPARE(r.chosen, set.ports[0]);
        QCOMPARE(int(r.deviceVersion), 310);
        QCOMPARE(port.PortName(), set.ports[0]);
    }

    void selectPort_data()
    {
        QTest::addColumn<QString>("tokens");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<int>("connected");
        QTest::addColumn<int>("version");
        QTest::newRow("answers") << "A320" << true << 1 << 320;
        // A silent port sets the flag to 0 and keeps the old versions, whereas one that cannot be
        // opened changes nothing, not even the flag.
        QTest::newRow("silent") << "S" << true << 0 << 11;
        QTest::newRow("absent") << "M" << false << 7 << 11;
        QTest::newRow("held") << "H" << false << 7 << 11;
    }
    void selectPort()
    {
        QFETCH(QString, tokens);
        QFETCH(bool, opened);
        QFETCH(int, connected);
        QFETCH(int, version);
        QTemporaryDir dir;
        CPortSet set;
        QVERIFY(set.Build(tokens, dir.path()));
        CSerialPort port;
        // Start values that no row's simulator reports: a 7, 11 or 22 still there afterwards shows
        // that SelectPort() left the variable as it was.
        quint16 dev = 11, ldr = 22;
        quint8 isConnected = 7;
        QCOMPARE(SelectPort(port, set.ports[0], dev, ldr, isConnected), opened);
        QCOMPARE(int(isConnected), connected);
        QCOMPARE(int(dev), version);
        QCOMPARE(int(ldr), connected == 1 ? 5 : 22);
        QCOMPARE(port.IsOpen(), opened);
        if (opened)
            QCOMPARE(port.ReadTimeout(), kSearchTimeoutMs);
    }
};

// No GUI application is created, so no display is needed. The .moc include that follows is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestDeviceSearch)
#include "tst_devicesearch.moc"
