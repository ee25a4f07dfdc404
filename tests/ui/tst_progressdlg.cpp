/*
 * Checks the progress window, first driven directly and then as the CProgressSink behind a
 * CProgressScope. Opening the window disables its owner, and closing or destroying it enables the
 * owner again, but only if the window was what disabled it. The scope opens the window in its
 * constructor and closes it in its destructor, so owner and window recover when the block ends.
 * Positions are turned into a percentage of the range, and the text is set only when it changes.
 */
#include "support/Controls.h"
#include "ui/ProgressDlg.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>

class TestProgressDlg : public QObject
{
    Q_OBJECT

private slots:
    void disablesOwnerAndGivesItBack();
    void ownerAlreadyDisabledStaysDisabled();
    void destructionGivesOwnerBack();
    void caption();
    void percent_data();
    void percent();
    void sameTextNotSetTwice();
    void firstPercentDropsTheSpace();
    void userCannotClose();
    void asProgressSink();
    void quickOperationStaysReadable();
};

void TestProgressDlg::disablesOwnerAndGivesItBack()
{
    QWidget owner;
    owner.show();
    CProgressDlg dlg;
    QVERIFY(dlg.CreateModeless(&owner));
    QVERIFY(!owner.isEnabled());
    QVERIFY(dlg.isVisible());
    QVERIFY(dlg.isEnabled());
    dlg.DestroyWindow();
    QVERIFY(owner.isEnabled());
    QVERIFY(!dlg.isVisible());
}

void TestProgressDlg::ownerAlreadyDisabledStaysDisabled()
{
    QWidget owner;
    owner.setEnabled(false);
    CProgressDlg dlg;
    dlg.CreateModeless(&owner);
    // The flag records whether this window disabled the owner. Here it did not, so closing must
    // leave the owner as it was found.
    QVERIFY(!dlg.m_OwnerDisabled);
    dlg.DestroyWindow();
    QVERIFY(!owner.isEnabled());
}

void TestProgressDlg::destructionGivesOwnerBack()
{
    QWidget owner;
    {
        CProgressDlg dlg;
        dlg.CreateModeless(&owner);
        // DestroyWindow is not called in this block; the destructor alone has to enable the owner,
        // as when an operation is left early.
        QVERIFY(!owner.isEnabled());
    }
    QVERIFY(owner.isEnabled());
    {
        // Constructed but never created: nothing happens.
        CProgressDlg unused(&owner);
    }
    QVERIFY(owner.isEnabled());
}

void TestProgressDlg::caption()
{
    CProgressDlg dlg;
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Подождите..."));
}

void TestProgressDlg::percent_data()
{
    QTest::addColumn<int>("lower");
    QTest::addColumn<int>("upper");
    QTest::addColumn<int>("pos");
    QTest::addColumn<QString>("text");
    QTest::newRow("1 of 64") << 0 << 64 << 1 << "1%";
    QTest::newRow("32 of 64") << 0 << 64 << 32 << "50%";
    QTest::newRow("64 of 64") << 0 << 64 << 64 << "100%";
    QTest::newRow("40 of 100") << 0 << 100 << 40 << "40%";
    // A percentage above 100 keeps only its remainder by 100, so 150 shows 50% and 200 shows 0%,
    // while exactly 100 stays 100%.
    QTest::newRow("150 wraps") << 0 << 100 << 150 << "50%";
    QTest::newRow("200 wraps") << 0 << 100 << 200 << "0%";
    // A position below the range is not clamped; the negative percentage is shown with its sign.
    QTest::newRow("-5") << 0 << 100 << -5 << "-5%";
    // The lower end is subtracted first: 15 is 5 steps into a range of 10, hence 50%.
    QTest::newRow("offset range") << 10 << 20 << 15 << "50%";
    // A range of no width gives 0% whatever the position, which avoids a division by zero.
    QTest::newRow("empty range") << 0 << 0 << 0 << "0%";
    QTest::newRow("empty range, other pos") << 5 << 5 << 7 << "0%";
}

void TestProgressDlg::percent()
{
    QFETCH(int, lower);
    QFETCH(int, upper);
    QFETCH(int, pos);
    QFETCH(QString, text);
    CProgressDlg dlg;
    dlg.SetRange(lower, upper);
    dlg.ShowPercent(pos);
    QCOMPARE(dlg.PercentText(), text);
}

void TestProgressDlg::sameTextNotSetTwice()
{
    CProgressDlg dlg;
    QSignalSpy spy(&dlg, &CProgressDlg::percentShown);
    dlg.ShowPercent(40);
    dlg.ShowPercent(40);
    // 140 wraps to 40%, the text already shown, so no signal is sent: percentShown counts changes
    // of the text, not calls.
    dlg.ShowPercent(140);
    QCOMPARE(spy.count(), 1);
    dlg.ShowPercent(41);
    QCOMPARE(spy.count(), 2);
}

void TestProgressDlg::firstPercentDropsTheSpace()
{
    CProgressDlg dlg;
    // The initial text has a space, so it differs from what ShowPercent(0) produces and the first
    // call does change it.
    QCOMPARE(dlg.PercentText(), QStringLiteral("0 %"));
    dlg.ShowPercent(0);
    QCOMPARE(dlg.PercentText(), QStringLiteral("0%"));
}

void TestProgressDlg::userCannotClose()
{
    QWidget owner;
    owner.show();
    CProgressDlg dlg;
    dlg.CreateModeless(&owner);
    QTest::keyClick(&dlg, Qt::Key_Escape);
    QVERIFY(dlg.isVisible());
    QTest::keyClick(&dlg, Qt::Key_Return);
    QVERIFY(dlg.isVisible());
    // close() returns false because the window refuses the request. It has to stay up while the
    // operation runs, with the owner still disabled behind it.
    QVERIFY(!dlg.close());
    QVERIFY(dlg.isVisible());
    QVERIFY(!owner.isEnabled());
}

void TestProgressDlg::asProgressSink()
{
    QWidget owner;
    owner.show();
    CProgressDlg dlg(&owner);
    CProgressSink& sink = dlg;
    {
        // The constructor does the whole opening: it disables the owner, sets the text and the
        // range, and shows the start position.
        CProgressScope scope(&sink, QStringLiteral("Чтение"), 0, 64);
        QVERIFY(!owner.isEnabled());
        QCOMPARE(dlg.Text(), QStringLiteral("Чтение"));
        QCOMPARE(dlg.PercentText(), QStringLiteral("0%"));
        scope.SetPos(32);
        QCOMPARE(dlg.PercentText(), QStringLiteral("50%"));
        // The bar holds the position itself, 32 of 64, while the text beside it holds the
        // percentage.
        QCOMPARE(Control<QProgressBar>(dlg, "m_Progress")->value(), 32);
    }
    QVERIFY(owner.isEnabled());
    QVERIFY(!dlg.isVisible());
}

// An operation that ends at once leaves its window up for the minimum time,
// at its last position; the operation itself did not wait.
void TestProgressDlg::quickOperationStaysReadable()
{
    QWidget owner;
    owner.show();
    CProgressDlg dlg(&owner);
    QElapsedTimer shown;
    shown.start();
    {
        CProgressScope scope(&dlg, QStringLiteral("Чтение"), 0, 100);
        scope.SetPos(100);
        QCOMPARE(dlg.PercentText(), QStringLiteral("100%"));
        QVERIFY(dlg.isVisible());
    }
    // The timer started before the window opened and is read after the scope has ended, so the
    // rest of the minimum time is spent in closing the window.
    QVERIFY(shown.elapsed() >= CProgressDlg::kMinimumShownMs);
    QVERIFY(!dlg.isVisible());
    QVERIFY(owner.isEnabled());
}

QTEST_MAIN(TestProgressDlg)
#include "tst_progressdlg.moc"
