// The window on the demo converter, as dravo-configurator --demo opens it:
// the title and the header say it is a demo, the search finds demo: alone,
// and a sensor, the limits, the DAC mode and the calibration changed with the
// demo's templates are written and there on the next start.

#include "app/DravoApp.h"
#include "demo/DemoMode.h"
#include "model/DemoTemplate.h"
#include "model/ImageFile.h"
#include "support/Controls.h"
#include "support/ImageBytes.h"
#include "support/ModalDialogs.h"
#include "support/Recorders.h"
#include "support/SimProcess.h"
#include "ui/DlgCalibrDAC.h"
#include "ui/DlgChangeSensor.h"
#include "ui/MyEdit.h"
#include "wizard/DravoDlg.h"
#include "wizard/Page2.h"
#include "wizard/TitlePage.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

const QString kDemoMark = QStringLiteral("демонстрация");

// Replaces a field's text as a user does: select all, type.
void Retype(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    for (QChar ch : text)
        QTest::keyClick(edit, ch.toLatin1());
}

// The window as main() makes it with --demo (--demo-fast: at once).
struct DemoWindow
{
    std::unique_ptr<CDravoApp> app;
    CRecordingReporter reporter;
    std::unique_ptr<CDravoDlg> wizard;

    explicit DemoWindow(const QString& backups)
    {
        DemoMode::Enable(false);
        app = std::make_unique<CDravoApp>(DemoMode::DataDir(CSimProcess::BinDir()),
                                          QStringList{DemoMode::PortName()});
        app->m_Demo = true;
        app->m_BackupDir = backups;
        wizard = std::make_unique<CDravoDlg>(*app, reporter);
        wizard->show();
    }
    ~DemoWindow()
    {
        wizard.reset();
        DemoMode::Disable();
    }
};

} // namespace

class TestDemo : public QObject
{
    Q_OBJECT

    QTemporaryDir m_Data;

private slots:
    void initTestCase()
    {
        QVERIFY(m_Data.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_Data.path()));
    }

    void opensOnTheDemoAndSaysSo()
    {
        DemoWindow d(m_Data.filePath(QStringLiteral("backups")));
        CDravoDlg& w = *d.wizard;
        QVERIFY2(w.windowTitle().contains(kDemoMark), qPrintable(w.windowTitle()));
        QCOMPARE(w.windowTitle(), QStringLiteral("демонстрация — Конфигуратор Dravo"));
        QVERIFY2(Control<CTitlePage>(w, "m_Title")->Note().contains(kDemoMark),
                 qPrintable(Control<CTitlePage>(w, "m_Title")->Note()));
        QCOMPARE(Control<QComboBox>(w, "m_cbPort")->count(), 1);
        QCOMPARE(Control<QComboBox>(w, "m_cbPort")->currentText(), DemoMode::PortName());
        QCOMPARE(Control<QLabel>(w, "m_LinkText")->text(), QStringLiteral("Прибор подключен"));
        w.OnOK();
        QCOMPARE(w.m_Stage, 1);
        const QString note = Control<CTitlePage>(w, "m_Title")->Note();
        QVERIFY2(note.startsWith(kDemoMark) && note.contains(DemoMode::PortName()),
                 qPrintable(note));
        QVERIFY(d.reporter.messages.isEmpty());
    }

    // The service entries are behind a button too; the real converters'
    // network ports and store are not offered in a demo.
    void serviceButtonHoldsTheEntries()
    {
        DemoWindow d(m_Data.filePath(QStringLiteral("backups")));
        auto* button = Control<QToolButton>(*d.wizard, "m_btnService");
        QVERIFY(button->isVisible());
        QMenu* menu = button->menu();
        QVERIFY(menu);
        emit menu->aboutToShow();
        QVERIFY(menu->findChild<QMenu*>(QStringLiteral("languages")));
        QVERIFY(!menu->findChild<QAction*>(QStringLiteral("m_actStore"))->isEnabled());
        QVERIFY(!menu->findChild<QAction*>(QStringLiteral("m_actNetPorts"))->isEnabled());
    }

    void changesAreWrittenAndKept()
    {
        DemoWindow d(m_Data.filePath(QStringLiteral("backups")));
        CDravoDlg& w = *d.wizard;
        w.OnOK();
        QCOMPARE(w.m_Stage, 1);
        auto* page = Control<CPage2>(w, "m_Page2");

        // The sensor, from the demo's templates.
        OnModal<CDlgChangeSensor>([](CDlgChangeSensor* dlg) {
            Control<QComboBox>(dlg, "m_cbSensor")->setCurrentIndex(22);
            dlg->accept();
        });
        QTest::mouseClick(Control<QPushButton>(page, "m_btnChangeSensor"), Qt::LeftButton);
        QVERIFY2(d.reporter.messages.isEmpty(), qPrintable(d.reporter.Texts().join('|')));
        QCOMPARE(d.app->m_SensorIndex, 22);
        // The limits, the DAC mode and its calibration.
        Retype(Control<CMyEdit>(page, "m_edRangeLow"), QStringLiteral("0"));
        Retype(Control<CMyEdit>(page, "m_edRangeHigh"), QStringLiteral("400"));
        auto* modes = Control<QComboBox>(page, "m_cbDacMode");
        modes->setCurrentIndex(modes->findText(QStringLiteral("Ток 0 - 20 мА")));
        page->OnSelEndOkDacMode();
        OnModal<CDlgCalibrDAC>([](CDlgCalibrDAC* dlg) {
            Retype(Control<CMyEdit>(dlg, "m_edCalLow"), QStringLiteral("0.5"));
            Retype(Control<CMyEdit>(dlg, "m_edCalHigh"), QStringLiteral("19.5"));
            QTest::mouseClick(Control<QPushButton>(dlg, "m_btnOk"), Qt::LeftButton);
        });
        QTest::mouseClick(Control<QPushButton>(page, "m_btnCalibrDac"), Qt::LeftButton);

        w.OnOK();
        QCOMPARE(d.reporter.Texts(),
                 QStringList{QStringLiteral("Новые настройки записаны в прибор.")});
        QCOMPARE(w.m_Stage, 0);

        // In the converter's kept image, for the next start.
        CParamDravo kept;
        QVERIFY(ReadImageFile(DemoMode::ImagePath(), kept));
        QCOMPARE(kept.SensorType(), d.app->m_Sensors[22].SensorType);
        QCOMPARE(kept.RangeLow(), 0.0f);
        QCOMPARE(kept.RangeHigh(), 400.0f);
        QCOMPARE(kept.DacMode(), quint8(6));
        QCOMPARE(kept.DacCalLow(), 0.5f);
        QCOMPARE(kept.DacCalHigh(), 19.5f);
        QVERIFY(CarriesDemoSensorData(kept));
    }

    // The next start reads what the last one wrote.
    void nextStartReadsTheWrite()
    {
        CParamDravo kept;
        QVERIFY(ReadImageFile(DemoMode::ImagePath(), kept));
        DemoWindow d(m_Data.filePath(QStringLiteral("backups")));
        d.wizard->OnOK();
        QCOMPARE(d.wizard->m_Stage, 1);
        QVERIFY(d.app->m_ParamDevice == kept);
    }
};

QTEST_MAIN(TestDemo)
#include "tst_demo.moc"
