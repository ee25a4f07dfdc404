// A port name with nothing behind it: said to be not found, never "faulty or
// busy" nor "gone", with a hint that fits the name as it was typed: a device
// path, a bare device name, a Windows COM name, a server's address without
// its scheme or with its "//" lost, an unknown scheme, the demo's port
// without --demo. What the window and dravo-cli show comes from here.

#include "link/ConverterSession.h"
#include "link/DeviceMessages.h"
#include "link/Port.h"

#include <QTemporaryDir>
#include <QtTest>

class TestPortNames : public QObject
{
    Q_OBJECT

    QTemporaryDir m_Dir;

private slots:
    void notFoundWithAHintThatFits_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<QString>("hint");
        const int notFound = int(PortState::NotFound);
        QTest::newRow("a device path")
            << m_Dir.filePath(QStringLiteral("ttyUSB0")) << notFound << "не найден."
            << "Проверьте, что адаптер подключен. Порты системы "
               "перечисляет dravo-cli ports";
        QTest::newRow("a bare name")
            << QStringLiteral("ttyDravoNone7") << notFound << "Порт ttyDravoNone7 не найден."
            << "Имя без пути ищется в /dev, а /dev/ttyDravoNone7 нет.";
        QTest::newRow("a COM name") << QStringLiteral("COM1") << notFound << "Порт COM1 не найден."
                                    << "COM1 - имя порта в Windows; в Linux последовательные "
                                       "порты называются /dev/ttyS0";
        QTest::newRow("a server's address without its scheme")
            << QStringLiteral("127.0.0.1:4001") << notFound << "Порт 127.0.0.1:4001 не найден."
            << "rfc2217://127.0.0.1:4001 или socket://127.0.0.1:4001";
        QTest::newRow("a URL that lost its //")
            << QStringLiteral("rfc2217:/x") << notFound << "Порт rfc2217:/x не найден."
            << "rfc2217://x или socket://x";
        QTest::newRow("an unknown scheme")
            << QStringLiteral("telnet://box:23") << int(PortState::Failed)
            << "неизвестная схема \"telnet\""
            << "rfc2217://box:23 или socket://box:23";
        QTest::newRow("the demo without --demo")
            << QStringLiteral("demo:") << notFound << "Порт demo: не найден."
            << "он открывается только с параметром --demo";
    }
    void notFoundWithAHintThatFits()
    {
        QFETCH(QString, name);
        QFETCH(int, state);
        QFETCH(QString, sentence);
        QFETCH(QString, hint);
        CPort port;
        CConverterSession session(port);
        QVERIFY(!session.Connect(name));
        QCOMPARE(int(port.OpenStatus().state), state);
        const SafeWrite::OutcomeText text = DescribeReadFailure(session.Failure());
        // The Part's first line; the reason instead of "faulty or busy".
        QVERIFY2(text.message.startsWith(QStringLiteral("Ошибка открытия порта!\n")),
                 qPrintable(text.message));
        QVERIFY2(text.message != DeviceMessages::OpenFailed(), qPrintable(text.message));
        QVERIFY2(!text.message.contains(QStringLiteral("исчез")), qPrintable(text.message));
        QVERIFY2(text.message.contains(sentence), qPrintable(text.message));
        QVERIFY2(text.details.contains(hint), qPrintable(text.details));
    }

    // A port that is there but held by another program is still "faulty or
    // busy" (message A); a link whose device has gone has vanished.
    void busyAndGoneKeepTheirWords()
    {
        PortStatus busy;
        busy.state = PortState::Busy;
        QCOMPARE(DeviceMessages::OpenFailed(busy), DeviceMessages::OpenFailed());
        const QString dangling = m_Dir.filePath(QStringLiteral("dangling"));
        QVERIFY(QFile::link(m_Dir.filePath(QStringLiteral("nowhere")), dangling));
        CPort port;
        QVERIFY(!port.Open(dangling));
        QCOMPARE(port.OpenStatus().state, PortState::Vanished);
    }
};

QTEST_GUILESS_MAIN(TestPortNames)
#include "tst_portnames.moc"
