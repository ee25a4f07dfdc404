// The wizard around its pages, with no converter anywhere: start-up state,
// the indicator, keys inside the page, the about box.

#include "app/DravoApp.h"
#include "link/LinkWorker.h"
#include "support/Controls.h"
#include "support/Recorders.h"
#include "support/SimProcess.h"
#include "wizard/AboutDlg.h"
#include "wizard/DravoDlg.h"
#include "wizard/LinkRunner.h"
#include "wizard/Page1.h"
#include "wizard/Pictures.h"
#include "wizard/TitlePage.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// An empty port folder: the search lists nothing and finds nothing.
struct EmptyRig
{
    // Member order matters here: members are built top to bottom, so the folder exists before app
    // takes a path inside it. They are destroyed in reverse, so the wizard goes before the app and
    // reporter it was given, and the folder goes last.
    QTemporaryDir dir;
    CDravoApp app{CSimProcess::BinDir(), {dir.filePath(QStringLiteral("*"))}};
    CRecordingReporter reporter;
    CDravoDlg wizard{app, reporter};
};

// Qt Test runs the private slots as test cases and pairs indicatorFollowsTheFlag with its _data
// slot by name. Each test body builds its own EmptyRig, so no state passes from one test, or one
// data row, to the next.
class TestWizardShell : public QObject
{
    Q_OBJECT

private slots:
    void startsInStage1WithNothingFound();
    void indicatorFollowsTheFlag_data();
    void indicatorFollowsTheFlag();
    void enterAndEscapeInsideThePage();
    void aboutBox();
};

void TestWizardShell::startsInStage1WithNothingFound()
{
    EmptyRig rig;
    CDravoDlg& w = rig.wizard;
    QCOMPARE(w.windowTitle(), QStringLiteral("Конфигуратор Dravo"));
    // The stage counts from 0 while the title counts from 1, so stage 0 goes with "Этап 1".
    QCOMPARE(w.m_Stage, 0);
    QCOMPARE(Control<CTitlePage>(w, "m_Title")->Text(),
             QStringLiteral("Этап 1\tПодключение прибора и чтение настроек"));
    QCOMPARE(Control<QPushButton>(w, "m_btnNext")->text(), QStringLiteral("Далее >>"));
    QCOMPARE(Control<QPushButton>(w, "m_btnBack")->text(), QStringLiteral("<< Назад"));
    QCOMPARE(Control<QPushButton>(w, "m_btnExit")->text(), QStringLiteral("Выход"));
    QVERIFY(!Control<QPushButton>(w, "m_btnBack")->isEnabled());
    QVERIFY(Control<QPushButton>(w, "m_btnNext")->isDefault());
    QCOMPARE(Control<QLabel>(w, "m_stStatus")->text(), QStringLiteral("Прибор не обнаружен."));
    QCOMPARE(Control<QComboBox>(w, "m_cbPort")->count(), 0);
    // An empty combo box has no current item, which Qt reports as index -1.
    QCOMPARE(Control<QComboBox>(w, "m_cbPort")->currentIndex(), -1);
    QCOMPARE(Control<QLabel>(w, "m_LinkText")->text(), QStringLiteral("Прибор не подключен"));
    QVERIFY(w.isEnabled());
    QVERIFY(!w.m_Link->Busy());
    // Finding no device at start-up shows only in the status label; it must not raise a message.
    QVERIFY(rig.reporter.messages.isEmpty());
}

void TestWizardShell::indicatorFollowsTheFlag_data()
{
    QTest::addColumn<int>("connected");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("picture");
    QTest::newRow("1") << 1 << QStringLiteral("Прибор подключен") << Pictures::kLinkOn;
    QTest::newRow("0") << 0 << QStringLiteral("Прибор не подключен") << Pictures::kLinkOff;
}

void TestWizardShell::indicatorFollowsTheFlag()
{
    QFETCH(int, connected);
    QFETCH(QString, text);
    QFETCH(QString, picture);
    EmptyRig rig;
    // The data column is an int, so the value is narrowed to the flag's type; the rows use only 1
    // and 0.
    rig.app.m_Connected = quint8(connected);
    // Setting the flag alone changes nothing on the screen.
    QCOMPARE(Control<QLabel>(rig.wizard, "m_LinkText")->text(),
             QStringLiteral("Прибор не подключен"));
    // The second pass calls ShowLinkState again with the flag unchanged and expects the same text
    // and picture, so repeated calls must be harmless.
    for (int i = 0; i < 2; ++i) {
        rig.wizard.ShowLinkState();
        QCOMPARE(Control<QLabel>(rig.wizard, "m_LinkText")->text(), text);
        QCOMPARE(rig.wizard.m_LinkPictureName, picture);
        // The name alone would match even if the image had failed to load, so the pixmap is
        // checked too.
        QVERIFY(!Control<QLabel>(rig.wizard, "m_LinkPicture")->pixmap().isNull());
    }
}

void TestWizardShell::enterAndEscapeInsideThePage()
{
    EmptyRig rig;
    CDravoDlg& w = rig.wizard;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The spy counts only signals emitted after it is connected, so it is set up before the first
    // key press.
    QSignalSpy operations(&w.m_Link->Worker(), &CLinkWorker::finished);
    // A key press that a widget ignores goes on to its parent, and Return in a dialog clicks the
    // default button, which here is Next.
    QTest::keyClick(Control<QComboBox>(w, "m_cbPort"), Qt::Key_Return);
    QTest::keyClick(Control<CPage1>(w, "m_Page1"), Qt::Key_Escape);
    // Neither reached the wizard: no Next (no message, no operation), no exit.
    QVERIFY(rig.reporter.messages.isEmpty());
    QCOMPARE(operations.size(), 0);
    QVERIFY(w.isVisible());
    QCOMPARE(w.m_Stage, 0);
    // Escape on the wizard itself is Exit.
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(!w.isVisible());
}

void TestWizardShell::aboutBox()
{
    EmptyRig rig;
    QCOMPARE(CAboutDlg::MenuText(), QStringLiteral("&О программе Конфигуратор Dravo..."));
    QStringList seen;
    connect(&rig.wizard, &CDravoDlg::aboutShown, this, [&](QDialog* box) {
        auto* about = qobject_cast<CAboutDlg*>(box);
        QVERIFY(about);
        seen << about->windowTitle() << Control<QLabel>(about, "m_Name")->text()
             << Control<QLabel>(about, "m_Version")->text()
             << Control<QLabel>(about, "m_Maker")->text();
        QVERIFY(Control<QPushButton>(about, "m_btnOk")->isDefault());
        QTest::keyClick(about, Qt::Key_Escape);
    });
    rig.wizard.OnAbout();
    QCOMPARE(seen, (QStringList{QStringLiteral("О программе Конфигуратор Dravo"),
                                QStringLiteral("Конфигуратор нормирующего преобразователя Dravo"),
                                QStringLiteral("Версия 1.0.0.2"), CAboutDlg::MakerNotice()}));
    // The licence the programs are under.
    QVERIFY(CAboutDlg::MakerNotice().contains(QStringLiteral("MIT")));
}

// The class is declared in a .cpp file, so its moc output has to be included at the end, after the
// full declaration.
QTEST_MAIN(TestWizardShell)
#include "tst_wizardshell.moc"
