// The traffic trace of dravo-cli (--trace FILE) against dravo-sim: every
// request and reply on a line of its own, with what it means.

#include "support/CliProcess.h"

#include "link/FrameCodec.h"
#include "link/Trace.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// Runs dravo-cli with a trace file against the simulator and checks that the log tells the
// exchange in order. A data row gives the simulator's faults, the command, its exit status, the
// language and a run of meanings. The test splits each log line into fields, keeps the meanings,
// and looks for that run as neighbours. printableAndMeaning checks the text functions directly,
// without a process.
class TestTrace : public QObject
{
    Q_OBJECT

private slots:
    void cliTrace_data()
    {
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<int>("status");
        // dravo-cli's --lang, if any: the meanings follow it.
        QTest::addColumn<QString>("lang");
        // Meanings that must follow one another, each on the line after the last.
        QTest::addColumn<QStringList>("run");
        // Blocks 0 and 1 arrive whole and the third block reply, that of block 2, is damaged. The
        // block is asked for again before block 3, and the command still ends with status 0.
        QTest::newRow("read, block 2 damaged once")
            << QStringList{QStringLiteral("--corrupt-every"), QStringLiteral("3")}
            << QStringList{QStringLiteral("read")} << 0 << QString()
            << QStringList{QStringLiteral("чтение блока 2"),
                           QStringLiteral("блок 2 повреждён: контрольная сумма не сходится"),
                           QStringLiteral("чтение блока 2"), QStringLiteral("блок 2"),
                           QStringLiteral("чтение блока 3")};
        // No byte comes back, so the note counts 0 of the 4 bytes of a versions reply.
        QTest::newRow("silent converter")
            << QStringList{QStringLiteral("--silent")} << QStringList{QStringLiteral("versions")}
            << 1 << QString()
            << QStringList{QStringLiteral("запрос версий"),
                           QStringLiteral("тайм-аут: получено 0 из 4")};
        // Shared by the next two rows, so that they differ in language alone. The versions 300,7
        // given here must come back in the last meaning as 300/7.
        const QStringList rejectBlock1{QStringLiteral("--reject-block"), QStringLiteral("1"),
                                       QStringLiteral("--reject-versions"),
                                       QStringLiteral("300,7")};
        const QStringList set{QStringLiteral("set"), QStringLiteral("LpfTimeConst=2.5")};
        QTest::newRow("write rejected")
            << rejectBlock1 << set << 1 << QString()
            << QStringList{QStringLiteral("запись блока 0"),
                           QStringLiteral("\"U\": блок 0 записан"),
                           QStringLiteral("запись блока 1"),
                           QStringLiteral("не \"U\": отказ, далее версии"),
                           QStringLiteral("отказ в записи блока 1, версии 300/7")};
        QTest::newRow("write rejected, in English")
            << rejectBlock1 << set << 1 << QStringLiteral("en")
            << QStringList{QStringLiteral("write of block 0"),
                           QStringLiteral("\"U\": block 0 written"),
                           QStringLiteral("write of block 1"),
                           QStringLiteral("not \"U\": a rejection, the versions follow"),
                           QStringLiteral("write of block 1 rejected, versions 300/7")};
    }
    // The simulator is reached through a link whose name the test chooses, so the port field of
    // the log can be compared with a known text.
    void cliTrace()
    {
        QFETCH(QStringList, simArgs);
        QFETCH(QStringList, command);
        QFETCH(int, status);
        QFETCH(QString, lang);
        QFETCH(QStringList, run);
        QTemporaryDir dir;
        const QString link = dir.filePath(QStringLiteral("p0"));
        CSimProcess sim;
        QVERIFY(sim.Start(QStringList{QStringLiteral("--link"), link} + simArgs));
        const QString trace = dir.filePath(QStringLiteral("trace.log"));
        // Without a language the option is left out altogether, which puts the default language to
        // the test.
        const QStringList language =
            lang.isEmpty() ? QStringList{} : QStringList{QStringLiteral("--lang"), lang};
        const CliRun r = RunCli(language + QStringList{QStringLiteral("--trace"), trace} + command +
                                QStringList{QStringLiteral("--port"), link});
        QCOMPARE(r.status, status);

        QFile f(trace);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The newline that ends the last line would otherwise give an empty piece that does not
        // match the form.
        const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
        // time, port, direction, characters, meaning
        static const QRegularExpression form(
            QStringLiteral("^ *\\d+\\.\\d ms  (\\S+)  (->|<-|--)  (\\S*)  (.+)$"));
        // Filled from the fourth capture, one entry per log line, so neighbours in this list are
        // neighbours in the log. The characters field may be empty, and the form allows for that.
        QStringList meanings;
        for (const QString& line : lines) {
            const QRegularExpressionMatch m = form.match(line);
            QVERIFY2(m.hasMatch(), qPrintable(line));
            QCOMPARE(m.captured(1), link);
            meanings << m.captured(4);
        }
        // The second line of the log. value() gives an empty string if the log is shorter, so the
        // comparison fails instead of the index running off the list.
        QCOMPARE(meanings.value(1), lang.isEmpty() ? QStringLiteral("запрос версий")
                                                   : QStringLiteral("versions request"));
        // One language for the whole log, its notes included.
        static const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
        if (!lang.isEmpty())
            QVERIFY2(!meanings.join(u'\n').contains(cyrillic), qPrintable(meanings.join(u'\n')));
        // Finds the first occurrence, which the damaged row needs: its run begins with the request
        // for block 2, and the same text comes again two lines later.
        const qsizetype at = meanings.indexOf(run.first());
        QVERIFY2(at >= 0, qPrintable(meanings.join(u'\n')));
        // mid() returns fewer entries if the log ends early, and the comparison then shows what
        // was there.
        QCOMPARE(meanings.mid(at, run.size()), run);
    }

    void printableAndMeaning()
    {
        // A newline and the byte 1 become escapes, and a backslash is doubled so that it cannot be
        // taken for the start of one.
        QCOMPARE(Trace::Printable(QByteArray("GH\n\x01\\", 5)), QStringLiteral("GH\\n\\x01\\\\"));
        QCOMPARE(Trace::RequestMeaning(FrameCodec::BuildVersionsRequest()),
                 QStringLiteral("запрос версий"));
        // A request carries a byte offset and the meaning gives the block, eight bytes each: 8 *
        // 63 = 504 is block 63, and the offset 16 below is block 2.
        QCOMPARE(Trace::RequestMeaning(FrameCodec::BuildReadRequest(8 * 63, 1)),
                 QStringLiteral("чтение блока 63"));
        const quint8 data[8] = {};
        QCOMPARE(Trace::RequestMeaning(FrameCodec::BuildWriteRequest(16, data, 1)),
                 QStringLiteral("запись блока 2"));
        // A line that is no known request gets a question mark, so the trace can still show it.
        QCOMPARE(Trace::RequestMeaning("GGGG\n"), QStringLiteral("?"));
    }
};

QTEST_GUILESS_MAIN(TestTrace)
#include "tst_trace.moc"
