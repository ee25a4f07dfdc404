// The configuration record as a person's tools read it: its text with
// pdftotext, its page rendered with pdftoppm, its QR code with zbarimg.

#include "support/ImageBytes.h"
#include "support/PdfTools.h"

#include "model/ConverterIdentity.h"
#include "model/Language.h"
#include "model/SensorCatalog.h"
#include "record/RecordPage.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

// Writes configuration records to PDF files in a temporary folder and judges them purely by what
// external programs read back from them. A test starts from BaseImage, changes a few settings,
// wraps the image with Content and passes it to Write; the resulting file then goes through
// PdfTools as text, as pixels or as a decoded QR code. Tests that need an external program skip
// when it is absent. The installed language is global state, so cleanup resets it after each test.
// The metatype declaration lets an Origin travel through a data table column.
Q_DECLARE_METATYPE(RecordContent::Origin)

namespace {

// Record 7 of the built-in catalog (type K, °C), 0..600 onto 4-20 mA, the
// failure level below the range, the calibration unset (erased cells).
CParamDravo BaseImage()
{
    // Bytes owned by the device get a pattern that depends on their offset and wraps at 256:
    // offset 36 gives 255, offset 37 gives 262 - 256 = 6. The setters below then fill in the
    // settings on top.
    CParamDravo p;
    for (int i = 0; i < CParamDravo::Size; ++i)
        if (IsDeviceOwned(i))
            p.m_Data[i] = quint8(i * 7 + 3);
    p.SetSensorClass(0);
    p.SetSensorType(1);
    // The permitted modes span 0 to 6, so the modes 0, 3, 5 and 6 chosen by the test rows all stay
    // inside the limits.
    p.SetDacModeMin(0);
    p.SetDacModeMax(6);
    p.SetDacMode(5);
    p.SetRangeLow(0);
    p.SetRangeHigh(600);
    p.SetDacAlarm(3.5f);
    p.SetPeakFilterBand(5);
    p.SetLpfTimeConst(2);
    p.SetColdJunction(1);
    // Written as raw bits because all ones is a NaN when read as a float. The tests expect this
    // pair to print as a calibration that is not set.
    p.SetRaw32(CParamDravo::OffDacCalLow, 0xFFFFFFFF);
    p.SetRaw32(CParamDravo::OffDacCalHigh, 0xFFFFFFFF);
    return p;
}

// A catalog file of 36 records, record 3 a pressure sensor in kPa.
QByteArray PressureCatalog()
{
    // A record is seven lines: name, file, class, type, unit and the two range limits. Record 3
    // has class 2 and type 9, while the others have class 3 and their own index as type, so record
    // 9 shares the type 9 but not the class and the lookup stays unambiguous.
    QByteArray catalog;
    for (int i = 0; i < kSensorCount; ++i) {
        if (i == 3)
            catalog += "Датчик давления ДД-1\nDD1.dat\n2\n9\nкПа\n0\n1600\n";
        else
            catalog += "Датчик " + QByteArray::number(i) + "\nF.dat\n3\n" + QByteArray::number(i) +
                       "\n°C\n-10\n100\n";
    }
    return catalog;
}

// Builds a record whose program, station, user and time are fixed, so the tests can look for them
// literally in the text. An image from a file has a path but no versions and no port; the other
// origins have versions and a port but no path.
RecordContent Content(const CParamDravo& image, const SensorCatalog& sensors,
                      RecordContent::Origin origin)
{
    RecordContent c;
    c.image = image;
    c.sensors = sensors;
    c.origin = origin;
    c.program = QStringLiteral("dravo-test 9.8.7");
    c.station = QStringLiteral("bench-7");
    c.user = QStringLiteral("tester");
    c.time = QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53));
    if (origin == RecordContent::Origin::File) {
        c.file = QStringLiteral("/somewhere/golden.img");
    } else {
        c.versionsKnown = true;
        c.deviceVersion = 258;
        c.loaderVersion = 5;
        c.port = QStringLiteral("/dev/ttyUSB3");
    }
    return c;
}

// Whether a pixel is `color`, give or take what antialiasing does to it.
bool Near(QRgb pixel, const QColor& color, int tolerance = 28)
{
    // Each channel is compared on its own and the limit is inclusive: with the default of 28, a
    // red of 200 accepts 172 to 228. One channel outside its limit rejects the pixel.
    return std::abs(qRed(pixel) - color.red()) <= tolerance &&
           std::abs(qGreen(pixel) - color.green()) <= tolerance &&
           std::abs(qBlue(pixel) - color.blue()) <= tolerance;
}

} // namespace

// The tests share one temporary folder, which is deleted together with this object, so each of
// them must pick file names that no other uses. They share nothing else except the language.
class TestRecordPdf : public QObject
{
    Q_OBJECT

    QTemporaryDir m_Dir;

    QString Path(const QString& name) const { return m_Dir.filePath(name); }

    // The record of `content` as a PDF file in the test's folder.
    QString Write(const QString& name, const RecordContent& content)
    {
        // A failed write leaves its message in the test log and returns an empty string, so
        // callers check for an empty path before they hand it to a tool.
        const QString pdf = Path(name + QStringLiteral(".pdf"));
        const CResult written = RecordPage::WritePdf(pdf, content);
        if (!written)
            qWarning("%s", qPrintable(written.Message()));
        return written ? pdf : QString();
    }

private slots:
    void initTestCase() { QVERIFY(m_Dir.isValid()); }
    // Runs after each data row, also when a check has failed and left the test early. Without it,
    // a Russian row that follows an English one would be written in English.
    void cleanup() { Language::Install(Language::Code::Russian); }

    // Every setting with its unit, the converter, the heading and the
    // footer that says how far the values are proved, in either language.
    void valuesWithUnits_data()
    {
        QTest::addColumn<QByteArray>("image");
        QTest::addColumn<bool>("pressureCatalog");
        QTest::addColumn<bool>("english");
        QTest::addColumn<RecordContent::Origin>("origin");
        QTest::addColumn<QStringList>("expected");

        // Each later row changes its own copy of this image, so a setting altered for one row
        // cannot leak into the next.
        const CParamDravo base = BaseImage();
        QTest::newRow("current 4-20 mA, calibration unset, file, Russian")
            << Bytes(base) << false << false << RecordContent::Origin::File
            << QStringList{"Протокол настройки преобразователя",
                           "Термопара ТХА (K)",
                           "класс 0, тип 1",
                           "0 °C",
                           "600 °C",
                           "Ток 4 - 20 мА",
                           "3.5 мА",
                           "учитывается",
                           "5 °C",
                           "2 сек.",
                           "Калибровка ЦАП: не задана",
                           "Версия прибора: не известна",
                           "Файл образа: golden.img",
                           "Вход, °C",
                           "Выход ЦАП, мА",
                           "0 °C → 4 мА",
                           "600 °C → 20 мА",
                           "Выход при аварии: 3.5 мА",
                           "Значения взяты из файла образа; в приборе они не подтверждены."};

        // Zero has a meaning of its own in two places here: a filter band of 0 must be labelled as
        // switched off, and a cold junction of 0 as not compensated. Mode 0 maps the unchanged
        // range 0..600 onto 0..5 V, which gives the two end points expected below.
        CParamDravo voltage = base;
        voltage.SetDacMode(0);
        voltage.SetColdJunction(0);
        voltage.SetDacCalLow(0.02f);
        voltage.SetDacCalHigh(4.98f);
        voltage.SetPeakFilterBand(0);
        QTest::newRow("voltage 0-5 V, calibration set, proved, English")
            << Bytes(voltage) << false << true << RecordContent::Origin::Proved
            << QStringList{"Converter configuration record",
                           "Thermocouple type K",
                           "Unipolar 0 - 5 V",
                           "not compensated",
                           "0 °C (filter off)",
                           "2 s",
                           "low 0.02 V, high 4.98 V",
                           "Device version: 258",
                           "Loader version: 5",
                           "Port: /dev/ttyUSB3",
                           "Input, °C",
                           "DAC output, V",
                           "0 °C → 0 V",
                           "600 °C → 5 V",
                           "Values proved in the converter: after the write the image was read "
                           "back from the converter and matched what was written byte for byte."};

        // Class 2 and type 9 select record 3 of PressureCatalog, so the unit must change to kPa
        // everywhere: in the range, in the filter band and on the chart axis. The upper limit of
        // 250 is the unit's own setting and not the 1600 of the catalog record.
        CParamDravo pressure = base;
        pressure.SetSensorClass(2);
        pressure.SetSensorType(9);
        pressure.SetRangeHigh(250);
        pressure.SetPeakFilterBand(2.5f);
        pressure.SetDacMode(6);
        pressure.SetDacCalLow(0.1f);
        pressure.SetDacCalHigh(19.9f);
        QTest::newRow("a sensor from Sensors.dat, 0-20 mA, read from a converter, Russian")
            << Bytes(pressure) << true << false << RecordContent::Origin::Converter
            << QStringList{"Датчик давления ДД-1",
                           "класс 2, тип 9",
                           "250 кПа",
                           "2.5 кПа",
                           "Ток 0 - 20 мА",
                           "нижняя 0.1 мА, верхняя 19.9 мА",
                           "Вход, кПа",
                           "250 кПа → 20 мА",
                           "Порт: /dev/ttyUSB3",
                           "Значения прочитаны из прибора: это то, что прибор хранит. Запись "
                           "ими не выполнялась и не подтверждалась."};

        // The record must still be written when no catalog entry matches, naming the sensor by its
        // class and type numbers.
        CParamDravo unknown = base;
        unknown.SetSensorType(99);
        QTest::newRow("a sensor not in the catalog, the page, English")
            << Bytes(unknown) << false << true << RecordContent::Origin::Page
            << QStringList{"not in the catalog", "class 0, type 99", "Current 4 - 20 mA",
                           "Values shown by the program: not yet written to a converter and "
                           "not proved in one."};
    }
    void valuesWithUnits()
    {
        QFETCH(QByteArray, image);
        QFETCH(bool, pressureCatalog);
        QFETCH(bool, english);
        QFETCH(RecordContent::Origin, origin);
        QFETCH(QStringList, expected);
        if (const QString missing = PdfTools::Missing({QStringLiteral("pdftotext")});
            !missing.isEmpty())
            QSKIP(qPrintable(missing));
        // Installed before the catalog is loaded and the record written, so that whichever of
        // these steps looks up a text finds the English one.
        if (english)
            QVERIFY(Language::Install(Language::Code::English));
        const SensorCatalog sensors =
            pressureCatalog ? ParseSensorCatalog(PressureCatalog()) : LoadSensorCatalog(QString());
        CParamDravo p;
        // Copies a fixed number of bytes without looking at the array's length, so a row must
        // supply a complete image.
        std::memcpy(p.data(), image.constData(), CParamDravo::Size);

        // The row's tag becomes part of the file name, with spaces turned into underscores, which
        // keeps the rows' files apart. A slash in a tag would be taken for a folder that does not
        // exist.
        const QString pdf =
            Write(QStringLiteral("values-%1").arg(QTest::currentDataTag()).replace(u' ', u'_'),
                  Content(p, sensors, origin));
        QVERIFY(!pdf.isEmpty());
        const QString text = PdfTools::Text(pdf);
        QVERIFY2(!text.isEmpty(), "pdftotext read nothing");
        const QString hash = QString::fromLatin1(
            QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex());
        // Added to every row: these strings identify the unit, the exact bytes and who wrote the
        // record when, whatever the settings are.
        expected << UnitFingerprint(p) << hash << QStringLiteral("dravo-test 9.8.7")
                 << QStringLiteral("bench-7") << QStringLiteral("tester")
                 << QStringLiteral("2026-03-14 09:26:53");
        // A plain substring search, so each expected string has to come out of pdftotext unbroken.
        // A caption or hash that wraps onto a second line fails here even though it is on the
        // page.
        for (const QString& e : expected)
            QVERIFY2(text.contains(e),
                     qPrintable(QStringLiteral("\"%1\" not in: %2").arg(e, text)));
        // One language throughout: no Russian caption left in the English record.
        if (english)
            QVERIFY2(!text.contains(QStringLiteral("Настройки")), qPrintable(text));
    }

    // The characteristic runs between the conversion limits the way they
    // are set, and the failure level crosses the chart dashed, unless it
    // lies far off the scale.
    void chartIsDrawn_data()
    {
        QTest::addColumn<float>("rangeLow");
        QTest::addColumn<float>("rangeHigh");
        QTest::addColumn<int>("mode");
        QTest::addColumn<float>("alarm");
        QTest::addColumn<bool>("rising");
        QTest::addColumn<bool>("failureLine");
        // In mode 5 the scale is 4..20 mA. The failure level lies just below it at 3.5, just above
        // it at 22 and far away at -1000, where no line may be drawn. Swapping the limits puts 4
        // mA at an input of 600, so the line falls from left to right.
        QTest::newRow("4-20 mA, failure below") << 0.f << 600.f << 5 << 3.5f << true << true;
        QTest::newRow("swapped limits") << 600.f << 0.f << 5 << 22.f << false << true;
        QTest::newRow("bipolar -10..10 V") << -50.f << 50.f << 3 << 0.f << true << true;
        QTest::newRow("failure far off the scale") << 0.f << 600.f << 5 << -1000.f << true << false;
    }
    void chartIsDrawn()
    {
        QFETCH(float, rangeLow);
        QFETCH(float, rangeHigh);
        QFETCH(int, mode);
        QFETCH(float, alarm);
        QFETCH(bool, rising);
        QFETCH(bool, failureLine);
        if (const QString missing = PdfTools::Missing({QStringLiteral("pdftoppm")});
            !missing.isEmpty())
            QSKIP(qPrintable(missing));
        CParamDravo p = BaseImage();
        p.SetRangeLow(rangeLow);
        p.SetRangeHigh(rangeHigh);
        p.SetDacMode(quint8(mode));
        p.SetDacAlarm(alarm);
        const QString name =
            QStringLiteral("chart-%1").arg(QTest::currentDataTag()).replace(u' ', u'_');
        const QString pdf =
            Write(name, Content(p, LoadSensorCatalog(QString()), RecordContent::Origin::File));
        QVERIFY(!pdf.isEmpty());
        constexpr int dpi = 100;
        const QImage page = PdfTools::Render(pdf, dpi, Path(name + QStringLiteral(".png")))
                                .convertToFormat(QImage::Format_RGB32);
        QVERIFY2(!page.isNull(), "pdftoppm rendered nothing");
        // A4 is 210 mm wide: 210 / 25.4 * 100 is 826.8, so 827 pixels. This also proves the scale
        // used for the conversion below.
        QCOMPARE(page.width(), qRound(210 / 25.4 * dpi));

        // Inside the axes, a millimetre off the frame.
        const QRectF mm = RecordPage::PlotArea().adjusted(1, 1, -1, -1);
        // PlotArea is taken as millimetres from the page's top left corner. At 100 dpi the inset
        // of one millimetre is about four pixels, enough to keep the frame out of the counts.
        const QRect plot(qRound(mm.left() / 25.4 * dpi), qRound(mm.top() / 25.4 * dpi),
                         qRound(mm.width() / 25.4 * dpi), qRound(mm.height() / 25.4 * dpi));
        int lineCount = 0;
        // Sums of y first, turned into averages after the loop by dividing by the counts.
        double leftY = 0, rightY = 0;
        int leftCount = 0, rightCount = 0;
        int widestFailureRow = 0; // the failure colour's widest spread over one row
        for (int y = plot.top(); y <= plot.bottom(); ++y) {
            int failureRow = 0;
            for (int x = plot.left(); x <= plot.right(); ++x) {
                const QRgb px = page.pixel(x, y);
                // The outer 30 % on either side decide the slope; pixels in the middle 40 % count
                // only towards lineCount. In a plot 500 pixels wide, the left part is the first
                // 150 columns.
                const bool leftPart = x < plot.left() + plot.width() * 0.3;
                if (Near(px, RecordPage::CharacteristicColor())) {
                    ++lineCount;
                    if (leftPart)
                        leftY += y, ++leftCount;
                    else if (x > plot.right() - plot.width() * 0.3)
                        rightY += y, ++rightCount;
                }
                if (Near(px, RecordPage::FailureColor()))
                    ++failureRow;
            }
            widestFailureRow = std::max(widestFailureRow, failureRow);
        }
        // A few stray pixels of a similar colour are not enough to pass as the line. The next
        // check also keeps the averages from being divided by zero.
        QVERIFY2(lineCount > 300, qPrintable(QString::number(lineCount)));
        QVERIFY(leftCount > 0 && rightCount > 0);
        // Pictures count y downwards: a rising line is lower on the left.
        QCOMPARE(leftY / leftCount > rightY / rightCount, rising);
        // A dashed line across the chart covers much of one row; its label,
        // in the same colour, never half of it.
        QCOMPARE(widestFailureRow > plot.width() / 2, failureLine);
    }

    // The code on the paper leads to the copy kept: the unit and the hash of
    // exactly the 512 bytes.
    void qrCodeHoldsUnitAndHash()
    {
        if (const QString missing =
                PdfTools::Missing({QStringLiteral("pdftoppm"), QStringLiteral("zbarimg")});
            !missing.isEmpty())
            QSKIP(qPrintable(missing));
        const CParamDravo p = BaseImage();
        const QString pdf = Write(QStringLiteral("qr"), Content(p, LoadSensorCatalog(QString()),
                                                                RecordContent::Origin::Proved));
        QVERIFY(!pdf.isEmpty());
        const QString png = Path(QStringLiteral("qr.png"));
        // The returned picture is tested only for being there; what zbarimg reads is the file that
        // Render leaves at this path.
        QVERIFY(!PdfTools::Render(pdf, 150, png).isNull());
        const QString hash = QString::fromLatin1(
            QCryptographicHash::hash(Bytes(p), QCryptographicHash::Sha256).toHex());
        // The comparison is with a list of one entry, so a second code on the page fails just as a
        // missing or unreadable one does.
        QCOMPARE(
            PdfTools::Qr(png),
            QStringList{
                QStringLiteral("dravo-record unit=%1 sha256=%2").arg(UnitFingerprint(p), hash)});
    }

    // A record that cannot be written says which file, and leaves none behind.
    void unwritableFileIsReported()
    {
        // The parent folder does not exist, so opening the file fails for root as well, which a
        // folder without write permission would not ensure.
        const QString path = Path(QStringLiteral("no-such-folder/record.pdf"));
        const CResult written = RecordPage::WritePdf(
            path, Content(BaseImage(), LoadSensorCatalog(QString()), RecordContent::Origin::File));
        QVERIFY(!written);
        QVERIFY2(written.Message().contains(path), qPrintable(written.Message()));
        QVERIFY(!QFile::exists(path));
    }
};

// Supplies a GUI application object, which laying out and painting text with fonts requires. The
// moc output is included after it because the class is declared in this source file.
QTEST_MAIN(TestRecordPdf)
#include "tst_recordpdf.moc"
