// The parameters page with its dialogs: a sensor chosen loads its template
// and keeps the user's settings, the calibration dialog sets the pair.

#include "support/Controls.h"
#include "support/ModalDialogs.h"
#include "support/Recorders.h"
#include "ui/DlgCalibrDAC.h"
#include "ui/DlgChangeSensor.h"
#include "ui/MyEdit.h"
#include "ui/ProgressDlg.h"
#include "ui/UiFixture.h"
#include "wizard/Page2.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Records the percentages every progress dialog shows.
class ProgressWatcher : public QObject
{
public:
    QStringList shown;
    QList<bool> ownerEnabled;
    QWidget* owner = nullptr;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show) {
            if (auto* dlg = qobject_cast<CProgressDlg*>(o)) {
                connect(dlg, &CProgressDlg::percentShown, this, [this](const QString& t) {
                    shown << t;
                    ownerEnabled << (owner && owner->isEnabled());
                });
            }
        }
        return false;
    }
};

void WriteTemplate(const QString& dir, const QString& name, const CParamDravo& image)
{
    QDir().mkpath(dir + QStringLiteral("/ImgEEPROM"));
    QFile f(dir + QStringLiteral("/ImgEEPROM/") + name);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(image.data()), CParamDravo::Size);
}

} // namespace

class TestPage2Dialogs : public QObject
{
    Q_OBJECT

private slots:
    void calibrationDialogSetsValues();
    void changeSensorKeepsUserSettings();
    void changeSensorTemplateRefused_data();
    void changeSensorTemplateRefused();
    void calibrationDialogKeepsUntouchedValues();
    void changeSensorCancel();
};

void TestPage2Dialogs::calibrationDialogSetsValues()
{
    UiFixture f;
    f.app->m_ParamWork.SetRaw32(CParamDravo::OffDacCalLow, 0xFFFFFFFFu);
    f.app->m_ParamWork.SetRaw32(CParamDravo::OffDacCalHigh, 0xFFFFFFFFu);
    CRecordingReporter reporter;
    CPage2 page(*f.app, reporter);
    page.show();
    // The page's edit reaches the image before the dialog reads it.
    Control<CMyEdit>(page, "m_edRangeHigh")->setText(QStringLiteral("900"));
    OnModal<CDlgCalibrDAC>([](CDlgCalibrDAC* dlg) {
        QCOMPARE(Control<CMyEdit>(dlg, "m_edCalLow")->text(), QStringLiteral("4"));
        QCOMPARE(Control<CMyEdit>(dlg, "m_edCalHigh")->text(), QStringLiteral("20"));
        QCOMPARE(Control<QLineEdit>(dlg, "m_edRangeHigh")->text(), QStringLiteral("900"));
        Control<CMyEdit>(dlg, "m_edCalLow")->setText(QStringLiteral("4.1"));
        Control<CMyEdit>(dlg, "m_edCalHigh")->setText(QStringLiteral("19.9"));
        QTest::mouseClick(Control<QPushButton>(dlg, "m_btnOk"), Qt::LeftButton);
    });
    QTest::mouseClick(Control<QPushButton>(page, "m_btnCalibrDac"), Qt::LeftButton);
    QCOMPARE(f.app->m_ParamWork.DacCalLow(), 4.1f);
    QCOMPARE(f.app->m_ParamWork.DacCalHigh(), 19.9f);
    QVERIFY(!Control<QLabel>(page, "m_stCalLow")->isHidden());
    QCOMPARE(Control<QLabel>(page, "m_stCalLow")->text(), QStringLiteral("4.1"));
    QCOMPARE(Control<QLabel>(page, "m_stCalHigh")->text(), QStringLiteral("19.9"));
}

void TestPage2Dialogs::changeSensorKeepsUserSettings()
{
    UiFixture f;
    CParamDravo tmpl;
    tmpl.SetSensorClass(0);
    tmpl.SetSensorType(0); // record 8, "TcplL.dat"
    tmpl.SetRangeLow(-100);
    tmpl.SetRangeHigh(500);
    tmpl.SetPeakFilterBand(3);
    tmpl.SetColdJunction(1);
    tmpl.SetDacMode(0);
    tmpl.SetLpfTimeConst(99);
    tmpl.SetDacCalLow(1);
    tmpl.SetDacAlarm(1);
    WriteTemplate(f.dir.path(), f.app->m_Sensors[8].ImageFile, tmpl);
    f.app->m_ParamWork.SetDacMode(6);
    f.app->m_ParamWork.SetLpfTimeConst(12);

    CRecordingReporter reporter;
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* page = new CPage2(*f.app, reporter);
    layout->addWidget(page);
    host.show();
    ProgressWatcher watcher;
    watcher.owner = &host;
    qApp->installEventFilter(&watcher);
    OnModal<CDlgChangeSensor>([](CDlgChangeSensor* dlg) {
        QCOMPARE(Control<QComboBox>(dlg, "m_cbSensor")->currentIndex(), 7);
        Control<QComboBox>(dlg, "m_cbSensor")->setCurrentIndex(8);
        dlg->accept();
    });
    QTest::mouseClick(Control<QPushButton>(page, "m_btnChangeSensor"), Qt::LeftButton);
    qApp->removeEventFilter(&watcher);

    QVERIFY(reporter.messages.isEmpty());
    QCOMPARE(watcher.shown, (QStringList{"0%", "20%", "80%", "100%"}));
    QCOMPARE(watcher.ownerEnabled, (QList<bool>{false, false, false, false}));
    QVERIFY(host.isEnabled());
    const CParamDravo& w = f.app->m_ParamWork;
    QCOMPARE(f.app->m_SensorIndex, 8);
    QCOMPARE(w.RangeLow(), -100.0f);
    QCOMPARE(w.RangeHigh(), 500.0f);
    QCOMPARE(w.PeakFilterBand(), 3.0f);
    QCOMPARE(int(w.ColdJunction()), 1);
    QCOMPARE(int(w.DacMode()), 6);
    QCOMPARE(w.LpfTimeConst(), 12.0f);
    QCOMPARE(w.DacCalLow(), 4.0f);
    QCOMPARE(w.DacAlarm(), 20.0f);
    QCOMPARE(Control<QLabel>(page, "m_stSensorName")->text(), f.app->m_Sensors[8].Name);
    QCOMPARE(Control<CMyEdit>(page, "m_edRangeLow")->text(), QStringLiteral("-100"));
    QCOMPARE(Control<QComboBox>(page, "m_cbColdJunction")->currentIndex(), 1);
    QCOMPARE(Control<QComboBox>(page, "m_cbDacMode")->currentText(),
             QStringLiteral("Ток 0 - 20 мА"));
}

// A template that is missing or cannot give a whole image: the window says so
// (a short one in the words dravo-cli uses), and nothing changes.
void TestPage2Dialogs::changeSensorTemplateRefused_data()
{
    QTest::addColumn<int>("size"); // -1: no file
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << -1
                             << "Невозможно открыть файл образа EEPROM для данного датчика "
                                "(TcplK.dat)!";
    QTest::newRow("511 bytes") << 511 << "Файл образа @PATH@ слишком короткий: 511 байт вместо 512";
}

void TestPage2Dialogs::changeSensorTemplateRefused()
{
    QFETCH(int, size);
    QFETCH(QString, message);
    UiFixture f;
    f.app->m_ParamWork.SetRangeHigh(900);
    const QString path = f.dir.filePath(QStringLiteral("ImgEEPROM/TcplK.dat"));
    if (size >= 0) {
        QDir().mkpath(f.dir.filePath(QStringLiteral("ImgEEPROM")));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, '\x11'));
    }
    CRecordingReporter reporter;
    CPage2 page(*f.app, reporter);
    page.show();
    const CParamDravo before = f.app->m_ParamWork;
    OnModal<CDlgChangeSensor>([](CDlgChangeSensor* dlg) {
        Control<QComboBox>(dlg, "m_cbSensor")->setCurrentIndex(7);
        dlg->accept();
    });
    QTest::mouseClick(Control<QPushButton>(page, "m_btnChangeSensor"), Qt::LeftButton);
    QCOMPARE(reporter.Texts(), QStringList{message.replace(QStringLiteral("@PATH@"), path)});
    QCOMPARE(reporter.messages[0].kind, CReporter::Kind::Error);
    // A missing file: below the message, where it was looked for and what to do.
    if (size < 0)
        for (const QString& part : {QDir::toNativeSeparators(f.dir.filePath("ImgEEPROM")),
                                    QStringLiteral("--data-dir"), QStringLiteral("--demo")})
            QVERIFY2(reporter.messages[0].details.contains(part),
                     qPrintable(reporter.messages[0].details));
    QVERIFY(f.app->m_ParamWork == before);
    QCOMPARE(f.app->m_SensorIndex, 7);
    QCOMPARE(Control<CMyEdit>(page, "m_edRangeHigh")->text(), QStringLiteral("900"));
    QVERIFY(page.isEnabled());
}

void TestPage2Dialogs::calibrationDialogKeepsUntouchedValues()
{
    UiFixture f;
    f.app->m_ParamWork.SetDacCalLow(4.0012345f);
    f.app->m_ParamWork.SetDacCalHigh(19.987654f);
    const CParamDravo read = f.app->m_ParamWork;
    CRecordingReporter reporter;
    CPage2 page(*f.app, reporter);
    page.show();
    OnModal<CDlgCalibrDAC>([](CDlgCalibrDAC* dlg) {
        QCOMPARE(Control<CMyEdit>(dlg, "m_edCalLow")->text(), QStringLiteral("4.00123"));
        QTest::mouseClick(Control<QPushButton>(dlg, "m_btnOk"), Qt::LeftButton);
    });
    QTest::mouseClick(Control<QPushButton>(page, "m_btnCalibrDac"), Qt::LeftButton);
    QVERIFY(f.app->m_ParamWork == read);
    QVERIFY(reporter.messages.isEmpty());
}

void TestPage2Dialogs::changeSensorCancel()
{
    UiFixture f;
    CRecordingReporter reporter;
    CPage2 page(*f.app, reporter);
    page.show();
    const CParamDravo before = f.app->m_ParamWork;
    OnModal<CDlgChangeSensor>([](CDlgChangeSensor* dlg) { dlg->reject(); });
    QTest::mouseClick(Control<QPushButton>(page, "m_btnChangeSensor"), Qt::LeftButton);
    QVERIFY(reporter.messages.isEmpty());
    QVERIFY(f.app->m_ParamWork == before);
}

QTEST_MAIN(TestPage2Dialogs)
#include "tst_page2dialogs.moc"
