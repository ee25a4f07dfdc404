// The window's roads without a window: Next, Write and the other converter's
// road of the wizard's flow, run on converters in memory through the real
// link operations, with the window's side recorded.

#include "FlowFixture.h"

#include "app/DravoApp.h"
#include "link/DeviceMessages.h"
#include "link/DeviceOps.h"
#include "link/LinkWorker.h"
#include "model/ConverterIdentity.h"
#include "model/ParamRules.h"
#include "sim/SimDevice.h"
#include "model/PartialWrite.h"
#include "support/MemoryPort.h"
#include "support/MemoryStore.h"
#include "support/Recorders.h"
#include "wizard/WizardFlow.h"
#include "wizard/WizardLink.h"
#include "wizard/WizardView.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(CSimConfig)

namespace {

// A unit whose write was cut short after `blocks` blocks by a program that
// died: the journal holds the intent, open; the converter what it left.
struct Interrupted : Fixture
{
    std::shared_ptr<CMemoryStore> store = std::make_shared<CMemoryStore>();
    CParamDravo intended;

    Interrupted(int blocks, bool earlierKnown = true)
    {
        app.m_Store = store;
        intended = imageA;
        intended.SetLpfTimeConst(42);
        intended.SetRangeHigh(900);
        CWriteIntent intent;
        intent.id = CWriteIntent::NewId();
        intent.unit = UnitFingerprint(imageA);
        intent.station = QStringLiteral("bench-2");
        intent.time = QDateTime::currentDateTimeUtc().addSecs(-60);
        intent.intended = intended;
        if (earlierKnown)
            intent.earlier = imageA;
        (void)store->journal.Begin(intent);
        a = std::make_unique<CSimDevice>(CSimConfig{}, HeldAfter(imageA, intended, blocks));
        port.Plug(kPortA, a.get());
    }
    CWriteIntent::State StateOf(int i) const { return store->journal.intents.at(i).state; }
};

} // namespace

class TestWizardFlow : public QObject
{
    Q_OBJECT

private slots:
    void nextReadsIntoStage2()
    {
        Fixture f;
        QCOMPARE(f.view.stage, 0);
        f.flow.Next();
        QCOMPARE(f.flow.Stage(), 1);
        QCOMPARE(f.view.stage, 1);
        QVERIFY(f.reporter.messages.isEmpty());
        QVERIFY(f.app.m_ParamDevice == f.imageA);
        QVERIFY(f.app.m_ParamWork == f.imageA);
        QCOMPARE(f.app.m_SensorIndex, 7);
        QCOMPARE(f.app.m_Connected, quint8(1));
        QCOMPARE(f.view.refreshes, 1);
        QCOMPARE(f.flow.ReadConverter().port, kPortA);
        QCOMPARE(f.flow.ReadConverter().deviceVersion, CSimConfig{}.DeviceVersion);
        QVERIFY(f.flow.ReadConverter().device == f.imageA);
    }

    // A read that fails stays in stage 1 with one message and nothing connected.
    void nextFails_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<QString>("message");
        // Not found, said so: neither faulty nor busy.
        QTest::newRow("no such port") << QStringLiteral("/dev/none") << false
                                      << QStringLiteral("Ошибка открытия порта!\nПорт /dev/none не "
                                                        "найден.");
        QTest::newRow("nothing answers") << kPortB << false << DeviceMessages::VersionsFailed();
        QTest::newRow("versions, then silence")
            << kPortA << true << DeviceMessages::ImageReadFailed();
    }
    void nextFails()
    {
        QFETCH(QString, port);
        QFETCH(bool, silent);
        QFETCH(QString, message);
        CSimConfig config;
        config.MuteReads = silent;
        Fixture f(config);
        f.app.m_Connected = 1;
        f.view.port = port;
        f.flow.Next();
        QCOMPARE(f.flow.Stage(), 0);
        QCOMPARE(f.reporter.Texts(), QStringList{message});
        QCOMPARE(f.reporter.messages[0].kind, CReporter::Kind::Error);
        QCOMPARE(f.app.m_Connected, quint8(0));
        QVERIFY(f.view.linkShown > 0);
    }

    void writeProvesAndReturnsToStage1()
    {
        Fixture f;
        QVERIFY(f.ReadAndEdit(7.0f));
        f.flow.Write();
        QCOMPARE(f.reporter.Texts(), QStringList{DeviceMessages::Written()});
        QCOMPARE(f.reporter.messages[0].kind, CReporter::Kind::Information);
        QCOMPARE(f.flow.Stage(), 0);
        QCOMPARE(f.view.stage, 0);
        QCOMPARE(f.a->Image().LpfTimeConst(), 7.0f);
        // What the converter holds now is the image the next write starts from.
        QVERIFY(f.app.m_ParamDevice == f.a->Image());
        QVERIFY(f.flow.ReadConverter().device == f.a->Image());
        QCOMPARE(f.view.saves, 1);
        QCOMPARE(f.view.checks, 1);
    }

    // The page's own checks come first: a page that refuses sends nothing.
    void pageThatRefusesSendsNothing()
    {
        Fixture f;
        QVERIFY(f.ReadAndEdit());
        f.view.pageChecks = false;
        const QList<CLinkRequest::Kind> before = f.link.requests;
        f.flow.Write();
        QCOMPARE(f.link.requests, before);
        QCOMPARE(f.flow.Stage(), 1);
        QVERIFY(f.a->Image() == f.imageA);
    }

    // Each way a write can fail: one message in the window's words, the
    // details saying how much reached the converter, and stage 2 kept.
    void writeFails_data()
    {
        QTest::addColumn<CSimConfig>("config");
        QTest::addColumn<bool>("unplug");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("details");
        QTest::addColumn<int>("blocksWritten");
        const QString app = DeviceMessages::AppCaption();
        CSimConfig rejecting;
        rejecting.RejectBlocks = {40};
        rejecting.RejectDeviceVersion = 7;
        rejecting.RejectLoaderVersion = 9;
        QTest::newRow("rejected at block 40")
            << rejecting << false << DeviceOpsText::WriteRejected(7, 9) << QString()
            << SafeWrite::PartialText(40) << 40;
        CSimConfig silent;
        silent.DropRequests = {WriteOf(30), WriteOf(30) + 1};
        QTest::newRow("silent from block 30")
            << silent << false << DeviceMessages::ImageWriteFailed() << app
            << QStringLiteral("Прибор перестал отвечать. ") + SafeWrite::PartialText(30) << 30;
        CSimConfig unread;
        unread.DropRequests = {ReadBackOf(0), ReadBackOf(0) + 1};
        QTest::newRow("read-back fails")
            << unread << false << DeviceMessages::ReadBackFailed() << app
            << QStringLiteral("Прибор перестал отвечать.") << 64;
        CSimConfig unstored;
        unstored.UnstoredBlocks = {18};
        QTest::newRow("read-back differs")
            << unstored << false << QString() << app << QString() << 64;
        QTest::newRow("converter gone")
            << CSimConfig{} << true << DeviceMessages::ImageWriteFailed() << app
            << DeviceMessages::NothingWritten() << 0;
    }
    void writeFails()
    {
        QFETCH(CSimConfig, config);
        QFETCH(bool, unplug);
        QFETCH(QString, message);
        QFETCH(QString, caption);
        QFETCH(QString, details);
        QFETCH(int, blocksWritten);
        Fixture f(config);
        QVERIFY(f.ReadAndEdit());
        if (unplug)
            f.port.Unplug(kPortA);
        f.flow.Write();
        QCOMPARE(f.reporter.messages.size(), 1);
        const CRecordingReporter::Message& m = f.reporter.messages[0];
        CParamDravo sent = f.app.m_ParamWork;
        MergeDeviceData(sent, f.imageA);
        if (message.isEmpty()) {
            // The read-back names the bytes the converter did not keep.
            QList<int> differ;
            for (int i = 0; i < CParamDravo::Size; ++i)
                if (f.a->Image().Byte(i) != sent.Byte(i))
                    differ << i;
            QVERIFY(!differ.isEmpty());
            message = DeviceMessages::ReadBackDiffers(differ);
        }
        QCOMPARE(m.text, message);
        QCOMPARE(m.caption, caption);
        QCOMPARE(m.kind, CReporter::Kind::Error);
        if (!details.isEmpty())
            QVERIFY2(m.details.contains(details), qPrintable(m.details));
        QCOMPARE(f.flow.Stage(), 1);
        // As many blocks of the new image as the converter acknowledged.
        if (!unplug) {
            for (int b = 0; b < qMin(blocksWritten, 18); ++b)
                QCOMPARE(QByteArray(reinterpret_cast<const char*>(f.a->Image().data()) + b * 8, 8),
                         QByteArray(reinterpret_cast<const char*>(sent.data()) + b * 8, 8));
        }
    }

    // The converter's own rules are the road's last word, whatever the page let through.
    void roadRefusesWhatThePagePassed()
    {
        Fixture f;
        QVERIFY(f.ReadAndEdit(400.0f));
        f.flow.Write();
        QCOMPARE(f.reporter.Texts(), QStringList{ParamRules::LpfTimeText()});
        QCOMPARE(f.reporter.messages[0].kind, CReporter::Kind::Warning);
        QCOMPARE(f.view.focus, ParamRules::ParamField::LpfTime);
        QCOMPARE(f.flow.Stage(), 1);
        QVERIFY(f.a->Image() == f.imageA);
    }

    // Another converter on the port: written only with the user's yes, and
    // only once it has been read whole; it keeps its own bytes.
    void otherConverter_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }
    void otherConverter()
    {
        QFETCH(bool, yes);
        Fixture f;
        QVERIFY(f.ReadAndEdit(9.0f));
        f.b = std::make_unique<CSimDevice>(CSimConfig{}, f.imageB);
        f.port.Plug(kPortA, f.b.get());
        f.reporter.answer = yes;
        f.flow.Write();
        QCOMPARE(f.reporter.questions.size(), 1);
        QVERIFY(f.reporter.questions[0].text.contains(UnitFingerprint(f.imageB)));
        QVERIFY(f.a->Image() == f.imageA);
        if (!yes) {
            QVERIFY(f.reporter.messages.isEmpty());
            QVERIFY(f.b->Image() == f.imageB);
            QCOMPARE(f.flow.Stage(), 1);
            QCOMPARE(f.flow.ReadConverter().Unit(), UnitFingerprint(f.imageA));
            return;
        }
        QCOMPARE(f.reporter.Texts(), QStringList{DeviceMessages::Written()});
        QCOMPARE(f.b->Image().LpfTimeConst(), 9.0f);
        // Its own bytes are its own, not those of the unit that was read.
        for (int i = 0; i < CParamDravo::Size; ++i)
            if (IsDeviceOwned(i))
                QCOMPARE(f.b->Image().Byte(i), f.imageB.Byte(i));
        QCOMPARE(f.flow.ReadConverter().Unit(), UnitFingerprint(f.imageB));
        // Read whole before the write, and the page refreshed for it.
        QCOMPARE(f.view.refreshes, 2);
        QCOMPARE(f.flow.Stage(), 0);
    }

    // A write the program did not live to finish: after Next the window
    // asks what to do, naming how far it got.
    void interruptedWrite_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("earlierKnown");
        QTest::addColumn<QString>("answers");
        QTest::newRow("finish it") << 0 << true
                                   << "Дописать|Вернуть прежние|Оставить как есть";
        QTest::newRow("put the earlier back")
            << 1 << true << "Дописать|Вернуть прежние|Оставить как есть";
        QTest::newRow("leave it") << 2 << true << "Дописать|Вернуть прежние|Оставить как есть";
        QTest::newRow("leave it, earlier unknown")
            << 1 << false << "Дописать|Оставить как есть";
    }
    void interruptedWrite()
    {
        QFETCH(int, choice);
        QFETCH(bool, earlierKnown);
        QFETCH(QString, answers);
        // Blocks 14 (the range) of the new image and 18 (the time constant) of the
        // old: equal up to block 18, which is what the question counts.
        Interrupted f(16, earlierKnown);
        const CParamDravo left = f.a->Image();
        f.reporter.choice = choice;
        f.flow.Next();
        QCOMPARE(f.reporter.questions.size(), 1);
        const CRecordingReporter::Message& q = f.reporter.questions[0];
        QCOMPARE(q.details, answers);
        QVERIFY2(q.text.contains(QStringLiteral("записано блоков 18 из 64")) &&
                     q.text.contains(QStringLiteral("bench-2")) &&
                     q.text.contains(UnitFingerprint(f.imageA)),
                 qPrintable(q.text));
        const bool leave = choice == int(answers.count(QLatin1Char('|')));
        if (leave) {
            QCOMPARE(f.flow.Stage(), 1);
            QVERIFY(f.flow.HoldsInterruptedWrite());
            QVERIFY(f.a->Image() == left);
            QVERIFY(f.app.m_ParamWork == left);
            QCOMPARE(f.StateOf(0), CWriteIntent::State::Open);
            return;
        }
        const CParamDravo expected = choice == 0 ? f.intended : f.imageA;
        QCOMPARE(f.reporter.Texts(), QStringList{DeviceMessages::Written()});
        QVERIFY(f.a->Image() == expected);
        QCOMPARE(f.flow.Stage(), 0);
        QVERIFY(!f.flow.HoldsInterruptedWrite());
        // The write that did not end gave way to the one that did.
        QCOMPARE(f.store->journal.intents.size(), 2);
        QCOMPARE(f.StateOf(0), CWriteIntent::State::Superseded);
        QCOMPARE(f.StateOf(1), CWriteIntent::State::Proved);
        QVERIFY(f.store->journal.intents[1].earlier == f.imageA);
    }

    // A read that finds the intended image, or the earlier one, settles the
    // intent with a note and asks nothing.
    void settledByTheRead_data()
    {
        QTest::addColumn<int>("blocks");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("written");
        QTest::newRow("written whole") << 64 << int(CWriteIntent::State::Proved) << 1;
        QTest::newRow("nothing written") << 0 << int(CWriteIntent::State::NothingWritten) << 0;
    }
    void settledByTheRead()
    {
        QFETCH(int, blocks);
        QFETCH(int, state);
        QFETCH(int, written);
        Interrupted f(blocks);
        f.flow.Next();
        QVERIFY(f.reporter.questions.isEmpty());
        QCOMPARE(f.reporter.messages.size(), 1);
        QCOMPARE(f.reporter.messages[0].kind, CReporter::Kind::Information);
        QCOMPARE(int(f.StateOf(0)), state);
        QCOMPARE(f.flow.Stage(), 1);
        QVERIFY(!f.flow.HoldsInterruptedWrite());
        int copies = 0;
        for (const auto& [origin, image] : f.store->kept)
            copies += origin == IStore::Origin::Written && image == f.intended;
        QCOMPARE(copies, written);
    }

    // Every write is journalled before its first block and closed with how it ended.
    void everyWriteIsJournalled()
    {
        CSimConfig rejecting;
        rejecting.RejectBlocks = {40};
        Fixture f(rejecting);
        auto store = std::make_shared<CMemoryStore>();
        f.app.m_Store = store;
        QVERIFY(f.ReadAndEdit(5.0f));
        f.flow.Write();
        QCOMPARE(store->journal.intents.size(), 1);
        const CWriteIntent& i = store->journal.intents[0];
        QCOMPARE(i.state, CWriteIntent::State::Failed);
        QCOMPARE(i.blocksWritten, 40);
        QVERIFY(i.earlier == f.imageA);
        QCOMPARE(i.intended.LpfTimeConst(), 5.0f);
        QVERIFY(i.Unresolved());
    }
};

// Without a QApplication: nothing of the flow needs a widget.
QTEST_GUILESS_MAIN(TestWizardFlow)
#include "tst_wizardflow.moc"
