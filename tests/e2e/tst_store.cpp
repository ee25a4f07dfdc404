// The window with a plant's database: chosen from the context menu and kept,
// the copies of every station in "История...", and a server that is down.

#include "WizardRig.h"

#include "app/WindowSettings.h"
#include "store/PgStore.h"
#include "support/Controls.h"
#include "support/ImageBytes.h"
#include "support/ModalDialogs.h"
#include "support/PgServer.h"
#include "ui/DlgHistory.h"
#include "ui/DlgStore.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>

namespace {

// Longer than a store can take to answer (its connect and statement
// time-outs): the window asks it off its thread, and the answer comes later.
constexpr int kAnswerMs = 20000;

// Drives the wizard against a database server that the suite starts itself, with a simulated
// converter on the line. Each test makes its own database, so copies kept by one cannot show up in
// the other's list. The server and the stored choice outlive a test, which is why cleanup() puts
// both back. What the user would be told is read from the rig's recording reporter; it is cleared
// after expected messages, so that the next check sees just what came later.
QList<CRecordingReporter::Message> OfKind(const CRecordingReporter& r, CReporter::Kind kind)
{
    QList<CRecordingReporter::Message> found;
    for (const auto& m : r.messages)
        if (m.kind == kind)
            found << m;
    return found;
}

} // namespace

class TestStore : public QObject
{
    Q_OBJECT

    CPgServer m_Server;

    QString NewDatabase() { return m_Server.Url(m_Server.NewDatabase()); }

private slots:
    void initTestCase()
    {
        if (const QString missing = CPgServer::Missing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QVERIFY2(m_Server.Start(), qPrintable(m_Server.Error()));
    }
    void cleanup()
    {
        // The choice is the settings' and would outlive the test.
        CWindowSettings().SetStoreAddress(QString());
        qunsetenv("DRAVO_STATION");
        QVERIFY2(m_Server.Start(), qPrintable(m_Server.Error()));
    }

    // "Хранилище копий...": checked, chosen and kept; then "История..."
    // lists the copies of this unit that another station made, and
    // "Загрузить" takes one.
    void chosenInTheMenuAndListedFromEveryStation()
    {
        const QString url = NewDatabase();
        Rig rig;
        rig.AddSim(QStringLiteral("a"));
        CDravoDlg& w = rig.StartWizard();

        QMenu menu;
        w.FillContextMenu(menu);
        QAction* entry = menu.findChild<QAction*>(QStringLiteral("m_actStore"));
        QVERIFY(entry);
        QCOMPARE(entry->text(), QStringLiteral("Хранилище копий..."));
        OnModal<CDlgStore>([&](CDlgStore* dlg) {
            QCOMPARE(Control<QLineEdit>(dlg, "m_edStore")->placeholderText(), rig.app->m_BackupDir);
            Control<QLineEdit>(dlg, "m_edStore")->setText(url);
            QTest::mouseClick(Control<QPushButton>(dlg, "m_btnCheck"), Qt::LeftButton);
            QTRY_COMPARE_WITH_TIMEOUT(Control<QLabel>(dlg, "m_stStatus")->text(),
                                      QStringLiteral("Хранилище отвечает, версия схемы %1.")
                                          .arg(CPgStore::kSchemaVersion),
                                      kAnswerMs);
            QTest::mouseClick(Control<QPushButton>(dlg, "m_btnOk"), Qt::LeftButton);
        });
        entry->trigger();
        QCOMPARE(CWindowSettings().StoreAddress(), url);
        QCOMPARE(rig.app->m_Store->Where(), url);
        QTRY_COMPARE_WITH_TIMEOUT(
            rig.reporter.Texts(),
            QStringList{QStringLiteral("Копии образов сохраняются в %1.").arg(url)}, kAnswerMs);
        rig.reporter.messages.clear();

        QVERIFY(ReadFrom(rig, QStringLiteral("a")));
        QVERIFY2(rig.reporter.messages.isEmpty(), qPrintable(rig.reporter.Texts().join(u'\n')));
        // The service desk kept another configuration of this unit.
        const QString here = IStore::StationName();
        qputenv("DRAVO_STATION", "desk");
        CParamDravo desk = rig.app->m_ParamDevice;
        desk.SetLpfTimeConst(7.5f);
        QVERIFY(CPgStore(CPgAddress::Parse(url).Value(), rig.app->m_Sensors)
                    .Keep(desk, IStore::Origin::Written)
                    .Ok());

        CPage2* page = Control<CPage2>(w, "m_Page2");
        OnModal<CDlgHistory>([&](CDlgHistory* dlg) {
            QTreeWidget* list = Control<QTreeWidget>(dlg, "m_lstCopies");
            QTRY_COMPARE_WITH_TIMEOUT(list->topLevelItemCount(), 2, kAnswerMs);
            QCOMPARE(list->topLevelItem(0)->text(5), QStringLiteral("desk"));
            QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("записана"));
            QCOMPARE(list->topLevelItem(1)->text(5), here);
            QCOMPARE(list->topLevelItem(0)->text(4), QStringLiteral("1"));
            list->setCurrentItem(list->topLevelItem(0));
            QTest::mouseClick(Control<QPushButton>(dlg, "m_btnLoad"), Qt::LeftButton);
        });
        Control<QAction>(page, "m_actHistory")->trigger();
        QVERIFY2(rig.reporter.messages.isEmpty(), qPrintable(rig.reporter.Texts().join(u'\n')));
        QCOMPARE(Bytes(rig.app->m_ParamWork), Bytes(desk));
        QCOMPARE(page->m_ChangedCount, 1);
    }

    // A server that is down: the choice says so, the read succeeds with one
    // warning, and the copy stays in this station's folder.
    void serverDownKeepsTheCopyHere()
    {
        const QString url = NewDatabase();
        Rig rig;
        rig.AddSim(QStringLiteral("a"));
        CDravoDlg& w = rig.StartWizard();
        QVERIFY2(m_Server.Stop(), qPrintable(m_Server.Error()));
        w.ChooseStore(url);
        QTRY_COMPARE_WITH_TIMEOUT(OfKind(rig.reporter, CReporter::Kind::Warning).size(), 1,
                                  kAnswerMs);
        QVERIFY(rig.reporter.messages[0].text.contains(QStringLiteral("не отвечает")));
        // The store's own words for what it does meanwhile.
        QVERIFY2(rig.reporter.messages[0].text.contains(
                     QStringLiteral("Пока база не отвечает, копии сохраняются на этой станции в %1")
                         .arg(rig.app->m_BackupDir)),
                 qPrintable(rig.reporter.messages[0].text));
        rig.reporter.messages.clear();

        QVERIFY(ReadFrom(rig, QStringLiteral("a")));
        const auto warnings = OfKind(rig.reporter, CReporter::Kind::Warning);
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings[0].text.contains(QStringLiteral("не отвечает")) &&
                     warnings[0].text.contains(rig.app->m_BackupDir),
                 qPrintable(warnings[0].text));
        QCOMPARE(
            CBackupStore(rig.app->m_BackupDir).List(UnitFingerprint(rig.app->m_ParamDevice)).size(),
            1);
    }
};

QTEST_MAIN(TestStore)
#include "tst_store.moc"
