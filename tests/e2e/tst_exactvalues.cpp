// Numbers through the real window and a simulated converter: what was read
// goes back unchanged, and a value typed with the Russian layout's decimal
// comma arrives as the number the technician meant.

#include "WizardRig.h"
#include "link/DeviceMessages.h"
#include "support/Controls.h"
#include "ui/MyEdit.h"
#include "ui/UiFixture.h"

#include <QTest>

namespace {

// The demo thermocouple K image with values that six significant digits
// cannot show, a calibration among them.
CParamDravo FineImage()
{
    CParamDravo image =
        ImageFromFile(CSimProcess::BinDir() + QStringLiteral("/ImgEEPROM/TcplK.dat"));
    for (int i = 0; i < CParamDravo::Size; ++i) {
        if (IsDeviceOwned(i))
            image.m_Data[i] = quint8(0x5A ^ i);
    }
    image.SetDacModeMin(0);
    image.SetDacModeMax(6);
    image.SetDacMode(5);
    image.SetRangeLow(12.345678f);
    image.SetRangeHigh(1234.56789f);
    image.SetDacAlarm(3.14159274f);
    image.SetPeakFilterBand(1.23456789f);
    image.SetLpfTimeConst(0.123456789f);
    image.SetDacCalLow(4.0012345f);
    image.SetDacCalHigh(19.987654f);
    return image;
}

} // namespace

class TestExactValues : public QObject
{
    Q_OBJECT

    // A simulator holding FineImage(), read by the wizard: stage 2 is open.
    CParamDravo StartAndRead(Rig& rig)
    {
        const CParamDravo image = FineImage();
        const QString path = rig.dir.filePath(QStringLiteral("fine.img"));
        if (const CResult written = WriteImageFile(path, image); !written)
            qWarning() << written.Message();
        rig.AddSim(QStringLiteral("a"), {QStringLiteral("--image"), path});
        CDravoDlg& w = rig.StartWizard();
        w.OnOK();
        return image;
    }

private slots:
    void readThenWriteSendsBackWhatWasRead()
    {
        Rig rig;
        const CParamDravo image = StartAndRead(rig);
        QVERIFY(rig.InStage2());
        QCOMPARE(Control<CMyEdit>(rig.wizard, "m_edRangeLow")->text(), QStringLiteral("12.3457"));

        rig.wizard->OnOK();
        QVERIFY2(rig.reporter.Texts().contains(DeviceMessages::Written()),
                 qPrintable(rig.reporter.Texts().join('\n')));
        const CParamDravo written = ImageFromFile(rig.ImagePath("a"));
        for (int i = 0; i < CParamDravo::Size; ++i)
            QVERIFY2(written.m_Data[i] == image.m_Data[i], qPrintable(QString("byte %1").arg(i)));
    }

    void typedCommaReachesTheConverter()
    {
        Rig rig;
        const CParamDravo image = StartAndRead(rig);
        QVERIFY(rig.InStage2());
        CMyEdit* lpf = Control<CMyEdit>(rig.wizard, "m_edLpfTime");
        lpf->setFocus();
        lpf->selectAll();
        QTest::keyClick(lpf, Qt::Key_Backspace);
        TypeText(lpf, QStringLiteral("0,5"));
        QCOMPARE(lpf->text(), QStringLiteral("0,5"));

        rig.wizard->OnOK();
        QVERIFY2(rig.reporter.Texts().contains(DeviceMessages::Written()),
                 qPrintable(rig.reporter.Texts().join('\n')));
        CParamDravo expected = image;
        expected.SetLpfTimeConst(0.5f);
        QVERIFY(ImageFromFile(rig.ImagePath("a")) == expected);
    }
};

QTEST_MAIN(TestExactValues)
#include "tst_exactvalues.moc"
