// The wizard's operation states: what a device notice and the exit do while
// an operation runs, and what comes back after it. Queued hand-backs run
// when the test lets the event loop turn.

#include "wizard/OperationState.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using State = COperationState::State;
using Notice = COperationState::Notice;

Q_DECLARE_METATYPE(COperationState::Notice)

class TestOperationState : public QObject
{
    Q_OBJECT

    static QList<Notice> Due(const QSignalSpy& spy)
    {
        QList<Notice> due;
        for (const QList<QVariant>& args : spy)
            due << args.at(0).value<Notice>();
        return due;
    }

private slots:
    void idleActsAtOnce()
    {
        COperationState s;
        QSignalSpy due(&s, &COperationState::noticeDue);
        QVERIFY(s.IsIdle());
        QVERIFY(!s.Busy());
        QVERIFY(s.Notify(Notice::Arrived));
        QVERIFY(s.Notify(Notice::Removed));
        QVERIFY(!s.Notify(Notice::None));
        QVERIFY(s.IsIdle());
        QCoreApplication::processEvents();
        QVERIFY(due.isEmpty());
    }

    // Notices during an operation make one, handed back after it; a removal
    // outweighs an arrival whatever their order.
    void noticesAreHeldAndMerged_data()
    {
        QTest::addColumn<QList<Notice>>("notices");
        QTest::addColumn<Notice>("held");
        QTest::newRow("arrived") << QList<Notice>{Notice::Arrived} << Notice::Arrived;
        QTest::newRow("arrived, removed")
            << QList<Notice>{Notice::Arrived, Notice::Removed} << Notice::Removed;
        QTest::newRow("removed, arrived")
            << QList<Notice>{Notice::Removed, Notice::Arrived} << Notice::Removed;
        QTest::newRow("arrived twice")
            << QList<Notice>{Notice::Arrived, Notice::Arrived} << Notice::Arrived;
    }
    void noticesAreHeldAndMerged()
    {
        QFETCH(QList<Notice>, notices);
        QFETCH(Notice, held);
        COperationState s;
        QSignalSpy due(&s, &COperationState::noticeDue);
        {
            COperationState::Operation op(s);
            QCOMPARE(s.Current(), State::Running);
            for (Notice n : notices)
                QVERIFY(!s.Notify(n));
            QCOMPARE(s.Current(), State::HeldEvent);
            QCOMPARE(s.Held(), held);
        }
        QVERIFY(s.IsIdle());
        // Not from inside the handler that ran the operation: queued.
        QVERIFY(due.isEmpty());
        QTRY_COMPARE(due.size(), 1);
        QCOMPARE(Due(due), QList<Notice>{held});
    }

    // A handler holds an operation around the requests that hold their own:
    // only the outermost one's end counts.
    void nestedOperationsAreOne()
    {
        COperationState s;
        QSignalSpy due(&s, &COperationState::noticeDue);
        {
            COperationState::Operation handler(s);
            {
                COperationState::Operation request(s);
                QVERIFY(!s.Notify(Notice::Arrived));
            }
            QVERIFY(s.Busy());
            QCoreApplication::processEvents();
            QVERIFY(due.isEmpty());
            QVERIFY(!s.Notify(Notice::Arrived));
        }
        QTRY_COMPARE(due.size(), 1);
    }

    // The exit during an operation waits for it and outweighs held notices;
    // notices after it are dropped.
    void exitWaitsAndOutweighsNotices()
    {
        COperationState s;
        QSignalSpy due(&s, &COperationState::noticeDue);
        QSignalSpy exit(&s, &COperationState::exitDue);
        {
            COperationState::Operation op(s);
            QVERIFY(!s.Notify(Notice::Removed));
            QVERIFY(!s.RequestExit());
            QCOMPARE(s.Current(), State::ExitPending);
            QVERIFY(!s.Notify(Notice::Arrived));
            QVERIFY(!s.RequestExit());
            QCOMPARE(s.Current(), State::ExitPending);
        }
        QTRY_COMPARE(exit.size(), 1);
        QCoreApplication::processEvents();
        QCOMPARE(exit.size(), 1);
        QVERIFY(due.isEmpty());
        // Handed back, the exit ends it; after the end nothing runs.
        QVERIFY(s.RequestExit());
        QVERIFY(s.HasEnded());
        QVERIFY(!s.Busy());
        QVERIFY(!s.Notify(Notice::Arrived));
        QVERIFY(!s.RequestExit());
        {
            COperationState::Operation late(s);
            QVERIFY(s.HasEnded());
        }
        QCoreApplication::processEvents();
        QVERIFY(due.isEmpty());
        QCOMPARE(exit.size(), 1);
    }

    // What is handed back meets a new operation that started first: it is
    // held again, and comes back once after that one.
    void handedBackIntoANewOperationIsHeldAgain()
    {
        COperationState s;
        QList<Notice> acted;
        int exits = 0;
        auto next = std::make_unique<COperationState::Operation>(s);
        connect(&s, &COperationState::noticeDue, &s, [&](Notice n) {
            if (s.Notify(n))
                acted << n;
        });
        connect(&s, &COperationState::exitDue, &s, [&] {
            if (s.RequestExit())
                ++exits;
        });
        QVERIFY(!s.Notify(Notice::Removed));
        next.reset();
        // Another operation starts before the hand-back arrives.
        next = std::make_unique<COperationState::Operation>(s);
        QCoreApplication::processEvents();
        QCOMPARE(s.Current(), State::HeldEvent);
        QCOMPARE(s.Held(), Notice::Removed);
        QVERIFY(acted.isEmpty());
        next.reset();
        QTRY_COMPARE(acted, QList<Notice>{Notice::Removed});
        QVERIFY(s.IsIdle());

        // The same for the exit.
        next = std::make_unique<COperationState::Operation>(s);
        QVERIFY(!s.RequestExit());
        next.reset();
        next = std::make_unique<COperationState::Operation>(s);
        QCoreApplication::processEvents();
        QCOMPARE(s.Current(), State::ExitPending);
        QCOMPARE(exits, 0);
        next.reset();
        QTRY_COMPARE(exits, 1);
        QVERIFY(s.HasEnded());
    }
};

QTEST_GUILESS_MAIN(TestOperationState)
#include "tst_operationstate.moc"
