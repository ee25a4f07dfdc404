// The parameters page's number fields: what they take, typed or pasted, the
// exact bytes of a value left as shown, and the tooltip of what they accept.

#include "model/NumberText.h"
#include "model/ParamRules.h"
#include "support/Controls.h"
#include "support/Recorders.h"
#include "ui/DlgCalibrDAC.h"
#include "ui/MyEdit.h"
#include "ui/UiFixture.h"
#include "wizard/Page2.h"

#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

const QString kNotANumber = QStringLiteral("Введите число.");

} // namespace

class TestPage2Numbers : public QObject
{
    Q_OBJECT

private slots:
    void untouchedFieldsKeepTheirBytes();
    void numberTexts_data();
    void numberTexts();
    void unreadable_data();
    void unreadable();
    void numberFieldsSayTheirRange();
};

// Read and then Write without an edit must send back what was read: a field
// whose text is still the one shown keeps the image's exact bytes, the
// calibration labels are never read back.
void TestPage2Numbers::untouchedFieldsKeepTheirBytes()
{
    UiFixture f;
    CParamDravo& image = f.app->m_ParamWork;
    image.SetRangeLow(12.345678f);
    image.SetRangeHigh(987.654321f);
    image.SetDacAlarm(3.14159274f);
    image.SetPeakFilterBand(1.23456789f);
    image.SetLpfTimeConst(0.123456789f);
    image.SetDacCalLow(4.0012345f);
    image.SetDacCalHigh(19.987654f);
    const CParamDravo read = image;
    CRecordingReporter reporter;
    CPage2 page(*f.app, reporter);
    page.show();
    QCOMPARE(Control<CMyEdit>(page, "m_edRangeLow")->text(), QStringLiteral("12.3457"));
    QCOMPARE(Control<QLabel>(page, "m_stCalLow")->text(), QStringLiteral("4.00123"));
    for (int i = 0; i < 2; ++i) {
        QVERIFY(page.SaveData());
        QVERIFY(page.CheckParams());
        page.OnSelEndOkDacMode();
    }
    QVERIFY(image == read);
    QVERIFY(reporter.messages.isEmpty());

    // An edit changes its own field only; a text typed back to what was
    // shown counts as untouched.
    Control<CMyEdit>(page, "m_edLpfTime")->setText(QStringLiteral("2"));
    Control<CMyEdit>(page, "m_edRangeLow")->setText(QStringLiteral("12.3"));
    Control<CMyEdit>(page, "m_edRangeLow")->setText(QStringLiteral("12.3457"));
    QVERIFY(page.SaveData());
    CParamDravo expected = read;
    expected.SetLpfTimeConst(2.0f);
    QVERIFY(image == expected);
}

// What a number field takes, typed or pasted: one whole number, a point or a
// comma as its separator; anything else is refused, never cut to its start.
void TestPage2Numbers::numberTexts_data()
{
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<float>("value");
    QTest::newRow("typed 0,5") << false << "0,5" << true << 0.5f;
    QTest::newRow("typed 12,5") << false << "12,5" << true << 12.5f;
    QTest::newRow("typed 12.5") << false << "12.5" << true << 12.5f;
    QTest::newRow("typed 1,5,3: second comma dropped") << false << "1,5,3" << true << 1.53f;
    QTest::newRow("typed 1,5.3: point dropped") << false << "1,5.3" << true << 1.53f;
    QTest::newRow("pasted 1,5") << true << "1,5" << true << 1.5f;
    QTest::newRow("pasted 2.5 with blanks") << true << " 2.5 " << true << 2.5f;
    QTest::newRow("pasted 3-5") << true << "3-5" << false << 0.f;
    QTest::newRow("pasted 1,5.3") << true << "1,5.3" << false << 0.f;
    QTest::newRow("pasted 12 s") << true << "12 s" << false << 0.f;
    QTest::newRow("pasted -nan") << true << "-nan" << false << 0.f;
}

void TestPage2Numbers::numberTexts()
{
    QFETCH(bool, pasted);
    QFETCH(QString, text);
    QFETCH(bool, readable);
    QFETCH(float, value);
    UiFixture f;
    CRecordingReporter reporter;
    CPage2 page(*f.app, reporter);
    page.show();
    QApplication::setActiveWindow(&page);
    Control<CMyEdit>(page, "m_edLpfTime")->setFocus();
    Control<CMyEdit>(page, "m_edLpfTime")->selectAll();
    if (pasted) {
        QApplication::clipboard()->setText(text);
        Control<CMyEdit>(page, "m_edLpfTime")->paste();
    } else {
        QTest::keyClick(Control<CMyEdit>(page, "m_edLpfTime"), Qt::Key_Backspace);
        TypeText(Control<CMyEdit>(page, "m_edLpfTime"), text);
    }
    Control<QPushButton>(page, "m_btnCalibrDac")->setFocus();
    const CParamDravo before = f.app->m_ParamWork;
    QCOMPARE(page.SaveData(), readable);
    if (!readable) {
        QCOMPARE(reporter.Texts(), QStringList{kNotANumber});
        QVERIFY(f.app->m_ParamWork == before);
        QCOMPARE(QApplication::focusWidget(),
                 static_cast<QWidget*>(Control<CMyEdit>(page, "m_edLpfTime")));
        return;
    }
    QVERIFY(page.CheckParams());
    QVERIFY(reporter.messages.isEmpty());
    QCOMPARE(f.app->m_ParamWork.LpfTimeConst(), value);
}

void TestPage2Numbers::unreadable_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty low") << 0 << "";
    QTest::newRow("minus high") << 1 << "-";
    QTest::newRow("point alarm") << 2 << ".";
    QTest::newRow("nan band") << 3 << "nan";
    QTest::newRow("inf lpf") << 4 << "inf";
    QTest::newRow("float overflow low") << 0 << "1e39";
    QTest::newRow("letters band") << 3 << "abc";
}

void TestPage2Numbers::unreadable()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    UiFixture f;
    CRecordingReporter reporter;
    CPage2 page(*f.app, reporter);
    page.show();
    QApplication::setActiveWindow(&page);
    const QList<CMyEdit*> edits{
        Control<CMyEdit>(page, "m_edRangeLow"), Control<CMyEdit>(page, "m_edRangeHigh"),
        Control<CMyEdit>(page, "m_edDacAlarm"), Control<CMyEdit>(page, "m_edFilterBand"),
        Control<CMyEdit>(page, "m_edLpfTime")};
    // A readable change in an earlier field must not reach the image either.
    Control<CMyEdit>(page, "m_edRangeLow")->setText(QStringLiteral("5"));
    Control<CMyEdit>(page, "m_edLpfTime")->setText(QStringLiteral("9"));
    edits[field]->setText(text);
    const CParamDravo before = f.app->m_ParamWork;
    QVERIFY(!page.SaveData());
    QCOMPARE(reporter.Texts(), QStringList{kNotANumber});
    QCOMPARE(reporter.messages[0].kind, CReporter::Kind::Plain);
    QVERIFY(reporter.messages[0].caption.isEmpty());
    QVERIFY(f.app->m_ParamWork == before);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edits[field]));
    QCOMPARE(edits[field]->selectedText(), text);
}

// Each number field says what it accepts before a check has to: the sensor's
// limits, the band's bounds following the limits as typed, and the
// calibration's bounds for the mode.
void TestPage2Numbers::numberFieldsSayTheirRange()
{
    UiFixture f;
    CRecordingReporter reporter;
    CPage2 page(*f.app, reporter);
    const tagSTSENSORS& rec = f.app->m_Sensors[7];
    const QString limits = ParamRules::RangeLimitsHint(&rec);
    QVERIFY2(limits.contains(NumberText::FormatFixed(rec.LimitLow)) &&
                 limits.contains(NumberText::FormatFixed(rec.LimitHigh)),
             qPrintable(limits));
    QCOMPARE(Control<CMyEdit>(page, "m_edRangeLow")->toolTip(), limits);
    QCOMPARE(Control<CMyEdit>(page, "m_edRangeHigh")->toolTip(), limits);
    QCOMPARE(Control<CMyEdit>(page, "m_edLpfTime")->toolTip(),
             QStringLiteral("Допустимо от %1 до %2 с.")
                 .arg(NumberText::FormatFixed(0), NumberText::FormatFixed(320)));
    QCOMPARE(Control<CMyEdit>(page, "m_edDacAlarm")->toolTip(),
             QStringLiteral("Допустимо не более %1 мA.").arg(NumberText::FormatFixed(24)));
    CMyEdit* band = Control<CMyEdit>(page, "m_edFilterBand");
    QCOMPARE(band->toolTip(),
             QStringLiteral("0 — фильтр отключен; иначе от 1 до 1000 %1.").arg(rec.Unit));
    // A limit typed: the band follows it, and the marked field keeps its hint
    // above what the converter holds.
    CMyEdit* high = Control<CMyEdit>(page, "m_edRangeHigh");
    high->setText(NumberText::FormatG(500.5));
    QCOMPARE(band->toolTip(),
             QStringLiteral("0 — фильтр отключен; иначе от %1 до %2 %3.")
                 .arg(NumberText::FormatG(0.5005), NumberText::FormatG(500.5), rec.Unit));
    QVERIFY2(high->toolTip().startsWith(limits + QLatin1Char('\n')) &&
                 high->toolTip().contains(QStringLiteral("1000")),
             qPrintable(high->toolTip()));

    // No sensor: the limits depend on the one to be chosen.
    QVERIFY(!ParamRules::RangeLimitsHint(nullptr).contains(QLatin1Char('%')));
    QVERIFY(ParamRules::RangeLimitsHint(nullptr).contains(QStringLiteral("выберите датчик")));

    CDlgCalibrDAC dlg(*f.app, reporter);
    const ParamRules::DacCalibrationBounds b = ParamRules::CalibrationBounds(5);
    QCOMPARE(Control<CMyEdit>(dlg, "m_edCalLow")->toolTip(),
             ParamRules::AllowedRangeHint(b.CalLowMin, b.CalLowMax, b.OutUnit));
    QVERIFY(Control<CMyEdit>(dlg, "m_edCalHigh")->toolTip().contains(b.OutUnit));
}

QTEST_MAIN(TestPage2Numbers)
#include "tst_page2numbers.moc"
