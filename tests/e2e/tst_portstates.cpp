// The search page on a machine where not every port is free: each port's
// state in the list, the reason when nothing was found, a busy port searched
// again by the poll once it is free, and the search repeated with F5.

#include "WizardRig.h"
#include "link/DeviceMessages.h"
#include "support/Controls.h"
#include "support/PortHolder.h"
#include "wizard/LinkRunner.h"

#include <QTest>
#include <QTreeWidget>

namespace {

// The poll period, a search, and slack for a loaded machine.
constexpr int kPollWaitMs = 15000;

} // namespace

class TestPortStates : public QObject
{
    Q_OBJECT

private slots:
    void heldPortShownThenFoundWhenFree()
    {
        Rig rig;
        rig.AddSim(QStringLiteral("a"),
                   {QStringLiteral("--device-version"), QStringLiteral("300")});
        CSimProcess& b = rig.AddSim(QStringLiteral("b"),
                                    {QStringLiteral("--device-version"), QStringLiteral("301")});
        CPortHolder holder;
        QVERIFY(holder.Hold(b.Port(), true));

        CDravoDlg& w = rig.StartWizard();
        QCOMPARE(rig.Status(), FoundText(rig.PortPath("a")));
        QCOMPARE(PortStateOf(w, rig.PortPath("a")), QStringLiteral("прибор ответил, версии 300/5"));
        QCOMPARE(
            PortStateOf(w, rig.PortPath("b")),
            QStringLiteral("занят программой %1 (pid %2)").arg(OwnProcessName()).arg(holder.Pid()));
        QCOMPARE(Control<QComboBox>(w, "m_cbPort")->count(), 1);
        QVERIFY(Control<QLabel>(w, "m_stReason")->text().isEmpty());

        // Next on the held port: message A as ever, the reason beside it.
        Control<QComboBox>(w, "m_cbPort")->addItem(rig.PortPath("b"));
        Control<QComboBox>(w, "m_cbPort")->setCurrentIndex(1);
        w.OnOK();
        QCOMPARE(rig.reporter.Texts(), QStringList{DeviceMessages::OpenFailed()});
        QVERIFY2(rig.reporter.messages[0].details.contains(QStringLiteral("занят программой")),
                 qPrintable(rig.reporter.messages[0].details));
        QVERIFY(rig.InStage1());

        // Let go: the poll sees it free and searches, with no click.
        holder.Release();
        // Both answer now: the line names both and the one taken.
        QTRY_COMPARE_WITH_TIMEOUT(rig.Status(),
                                  QStringLiteral("Приборы ответили на портах: %1, %2; выбран %2")
                                      .arg(rig.PortPath("a"), rig.PortPath("b")),
                                  kPollWaitMs);
        QCOMPARE(PortStateOf(w, rig.PortPath("b")), QStringLiteral("прибор ответил, версии 301/5"));
        QCOMPARE(int(rig.app->m_DeviceVersion), 301);
    }

    void reasonWhenNothingFound()
    {
        Rig rig;
        rig.AddSim(QStringLiteral("a"), {QStringLiteral("--silent")});
        CSimProcess& b = rig.AddSim(QStringLiteral("b"));
        CPortHolder holder;
        QVERIFY(holder.Hold(b.Port(), false));
        CDravoDlg& w = rig.StartWizard();
        QCOMPARE(rig.Status(), QStringLiteral("Прибор не обнаружен."));
        QCOMPARE(PortStateOf(w, rig.PortPath("a")), QStringLiteral("открыт, прибор не отвечает"));
        // The busy port is what the user can do something about.
        QVERIFY2(
            Control<QLabel>(w, "m_stReason")
                ->text()
                .startsWith(QStringLiteral("%1: Порт занят программой").arg(rig.PortPath("b"))),
            qPrintable(Control<QLabel>(w, "m_stReason")->text()));
        QVERIFY(rig.reporter.messages.isEmpty());
    }

    // A port chosen by hand that answers: its row, the reason line, the result
    // line and the indicator all say so, not the search's old word.
    void portChosenByHandIsFollowed()
    {
        Rig rig;
        rig.AddSim(QStringLiteral("a"), {QStringLiteral("--drop-request"), QStringLiteral("1")});
        CDravoDlg& w = rig.StartWizard();
        QCOMPARE(PortStateOf(w, rig.PortPath("a")), QStringLiteral("открыт, прибор не отвечает"));
        QVERIFY(!Control<QLabel>(w, "m_stReason")->text().isEmpty());
        Control<QComboBox>(w, "m_cbPort")->setCurrentIndex(0);
        Control<CPage1>(w, "m_Page1")->OnSelEndOkPort();
        QCOMPARE(rig.LinkText(), kConnected);
        QCOMPARE(PortStateOf(w, rig.PortPath("a")), QStringLiteral("прибор ответил, версии 258/5"));
        QVERIFY(Control<QLabel>(w, "m_stReason")->text().isEmpty());
        QCOMPARE(rig.Status(), FoundText(rig.PortPath("a")));
    }

    // Two converters answer: a double click on a row takes that one.
    void rowDoubleClickChoosesThePort()
    {
        Rig rig;
        rig.AddSim(QStringLiteral("a"));
        rig.AddSim(QStringLiteral("b"),
                   {QStringLiteral("--device-version"), QStringLiteral("300")});
        CDravoDlg& w = rig.StartWizard();
        QCOMPARE(Control<QComboBox>(w, "m_cbPort")->currentText(), rig.PortPath("b"));
        auto* table = Control<QTreeWidget>(w, "m_lstPorts");
        QTreeWidgetItem* rowA = table->topLevelItem(0);
        QCOMPARE(rowA->text(0), rig.PortPath("a"));
        // A press first, as a real double click has: the view takes the
        // double click for the row it was pressed on.
        const QPoint at = table->visualItemRect(rowA).center();
        QTest::mousePress(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QCOMPARE(Control<QComboBox>(w, "m_cbPort")->currentText(), rig.PortPath("a"));
        QCOMPARE(rig.app->m_DeviceVersion, quint16(258));
        QCOMPARE(rig.Status(), QStringLiteral("Приборы ответили на портах: %1, %2; выбран %1")
                                   .arg(rig.PortPath("a"), rig.PortPath("b")));
    }

    // The first request is lost: the search finds nothing, and nothing on the
    // system changes; F5 searches again and finds it.
    void f5SearchesAgain()
    {
        Rig rig;
        rig.AddSim(QStringLiteral("a"), {QStringLiteral("--drop-request"), QStringLiteral("1")});
        CDravoDlg& w = rig.StartWizard();
        QCOMPARE(rig.Status(), QStringLiteral("Прибор не обнаружен."));
        QVERIFY(Control<QPushButton>(w, "m_btnRetry")->isVisible());
        // F5 is the window's shortcut: it needs the window active.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, Qt::Key_F5);
        QTRY_COMPARE_WITH_TIMEOUT(rig.Status(), FoundText(rig.PortPath("a")), kPollWaitMs);
        QCOMPARE(rig.LinkText(), kConnected);

        // Not in stage 2: the button is on the search page only.
        w.OnOK();
        QVERIFY(rig.InStage2());
        QVERIFY(!Control<QPushButton>(w, "m_btnRetry")->isVisible());
    }
};

QTEST_MAIN(TestPortStates)
#include "tst_portstates.moc"
