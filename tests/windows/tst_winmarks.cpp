// The change marks in Windows' own style and palette: a changed value's
// caption stays readable while another window is in front (a message over
// the page), where Windows' palette gives an inactive highlight the window's
// own colour.

#include "app/DravoApp.h"
#include "model/ImageDiff.h"
#include "model/ParamDravo.h"
#include "ui/ChangeMarks.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTest>

class TestWinMarks : public QObject
{
    Q_OBJECT

private slots:
    void markedCaptionReadsInEveryGroup_data()
    {
        QTest::addColumn<int>("group");
        QTest::newRow("the window in front") << int(QPalette::Active);
        QTest::newRow("another window in front") << int(QPalette::Inactive);
    }

    void markedCaptionReadsInEveryGroup()
    {
        QFETCH(int, group);
        const auto g = QPalette::ColorGroup(group);
        QCOMPARE(qApp->style()->name(), QStringLiteral("windowsvista"));
        CDravoApp app(QStringLiteral(DRAVO_BIN_DIR));
        app.m_ParamDevice.SetLpfTimeConst(1.0f);
        QWidget page;
        QLabel count(&page), caption(QStringLiteral("Постоянная времени НЧ-фильтра:"), &page);
        QLineEdit field(&page);
        CChangeMarks marks(app, &count);
        marks.Add(ImageDiff::FieldValue(CParamDravo::OffLpfTimeConst), &caption, {&field});
        CParamDravo changed = app.m_ParamDevice;
        changed.SetLpfTimeConst(2.5f);
        QCOMPARE(marks.Show(changed, {}), 1);
        const QPalette& p = caption.palette();
        const QColor text = p.color(g, caption.foregroundRole());
        QVERIFY2(text != p.color(g, QPalette::Window) && text != p.color(g, QPalette::WindowText),
                 qPrintable(text.name()));
        // Unmarked, the caption reads as every other.
        QCOMPARE(marks.Show(app.m_ParamDevice, {}), 0);
        QCOMPARE(p.color(g, caption.foregroundRole()), p.color(g, QPalette::WindowText));
    }
};

QTEST_MAIN(TestWinMarks)
#include "tst_winmarks.moc"
