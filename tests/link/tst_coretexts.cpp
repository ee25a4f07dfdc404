// The core's own texts under both languages: English after installing it,
// the Russian originals byte for byte after switching back.

#include "link/DeviceMessages.h"
#include "link/PortStatus.h"
#include "model/Language.h"
#include "model/ParamRules.h"
#include "model/SensorCatalog.h"

#include <QtTest>

namespace {

// Each row carries one of these selectors instead of a finished string: the data function runs
// before the test body installs a language, so a QString built there would be fixed in whatever
// language was installed then. Make() turns the selector into text later.
enum class Text
{
    OtherConverterRefused,
    ReflashedConverterRefused,
    RangeLimits,
    LowCalibration,
    BusyPort,
    VanishedPort,
    PortWithoutPermission,
    LockedPort,
    FirstSensorName,
    CyrillicDegreeUnit,
};

// Built afresh on every call, as the programs do, so that the language
// installed at the moment is the one that shows.
QString Make(Text text)
{
    switch (text) {
    case Text::OtherConverterRefused:
        // The second argument is the converter that was read, the third the one now on the port.
        // The ids differ, so the expected text names both.
        return DeviceMessages::OtherConverterRefused(
            QStringLiteral("ttyUSB0"), QStringLiteral("61ba8d403a06"),
            QStringLiteral("0c2e5f71b9aa"), 3, 7);
    case Text::ReflashedConverterRefused:
        // The same id in both places selects the other wording: the converter is the one that was
        // read and only its firmware differs.
        return DeviceMessages::OtherConverterRefused(
            QStringLiteral("ttyUSB0"), QStringLiteral("61ba8d403a06"),
            QStringLiteral("61ba8d403a06"), 3, 7);
    case Text::RangeLimits:
        return ParamRules::RangeLimitsText(-200.0f, 1360.0f);
    case Text::LowCalibration:
        // true asks for the low calibration; the limits are expected with two decimals, 2.4f as
        // 2.40.
        return ParamRules::DacCalibrationText(true, 2.4f, 5.6f);
    case Text::BusyPort: {
        PortStatus status;
        status.state = PortState::Busy;
        status.holder.name = QStringLiteral("minicom");
        status.holder.pid = 4242;
        return PortStatusText::Reason(status);
    }
    case Text::VanishedPort:
    case Text::PortWithoutPermission:
    case Text::LockedPort: {
        PortStatus status;
        // LockedPort ends up as Busy, like BusyPort. What sets it apart is the locked flag below
        // and a holder left unfilled, so the expected reason speaks of a lock file and names no
        // program.
        status.state = text == Text::VanishedPort            ? PortState::Vanished
                       : text == Text::PortWithoutPermission ? PortState::NoPermission
                                                             : PortState::Busy;
        status.locked = text == Text::LockedPort;
        return PortStatusText::Reason(status);
    }
    case Text::FirstSensorName:
    case Text::CyrillicDegreeUnit: {
        SensorCatalog sensors;
        FillDefaultSensors(sensors);
        // Entry 0 supplies the name and entry 5 the unit, so these two rows rely on the order in
        // which FillDefaultSensors() adds them.
        return text == Text::FirstSensorName ? sensors[0].Name : sensors[5].Unit;
    }
    }
    // Every enumerator has returned by now; one added without its case would come out as this
    // empty string.
    return QString();
}

} // namespace

// Makes Text known to Qt's meta-type system for addColumn() and QFETCH. The macro specializes a Qt
// template, so it stands at global scope, after the unnamed namespace has closed.
Q_DECLARE_METATYPE(Text)

class TestCoreTexts : public QObject
{
    Q_OBJECT

private slots:
    void bothLanguages_data();
    void bothLanguages();
    void cleanupTestCase();
};

void TestCoreTexts::bothLanguages_data()
{
    // The names must match the variables in QFETCH, and every row streams its values in this order
    // and with these types; string literals are converted to QString.
    QTest::addColumn<Text>("text");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("russian");

    QTest::newRow("another converter on the port")
        << Text::OtherConverterRefused
        << "Another converter 0c2e5f71b9aa is connected to port ttyUSB0 (converter version: 3, "
           "loader version: 7), not the one that was read (61ba8d403a06). Nothing was written."
        << "К порту ttyUSB0 подключен другой прибор 0c2e5f71b9aa (версия прибора: 3, версия "
           "загрузчика: 7), не тот, что был прочитан (61ba8d403a06). Ничего не записано.";
    QTest::newRow("the same converter, reflashed")
        << Text::ReflashedConverterRefused
        << "The same converter 61ba8d403a06 is connected to port ttyUSB0, but with other "
           "firmware (converter version: 3, loader version: 7): the image that was read belongs "
           "to the old one. Nothing was written."
        << "К порту ttyUSB0 подключен тот же прибор 61ba8d403a06, но с другой прошивкой (версия "
           "прибора: 3, версия загрузчика: 7): прочитанный образ относится к прежней. Ничего не "
           "записано.";
    QTest::newRow("conversion limits with their numbers")
        << Text::RangeLimits
        << "The conversion limits, for this sensor type,\n must be between -200.00 and 1360.00"
        << "Значение границ преобразования, для данного типа датчика,\n должно быть между "
           "-200.00 и 1360.00";
    QTest::newRow("low calibration, word and numbers filled in")
        << Text::LowCalibration
        << "The low DAC calibration value, for this DAC mode,\n must be between 2.40 and "
           "5.60.\nSet the calibration with the \"DAC calibration...\" button."
        << "Значение нижней калибровки ЦАП, для данного режима работы ЦАП,\n должно быть между "
           "2.40 и 5.60.\nЗадайте калибровку кнопкой \"Калибровка ЦАП...\".";
    QTest::newRow("busy port with its hint")
        << Text::BusyPort
        << "The port is in use by minicom (pid 4242).\nClose the program that holds the port."
        << "Порт занят программой minicom (pid 4242).\nЗакройте программу, которая держит порт.";
    // One whole sentence a state, never "Порт порт исчез."
    QTest::newRow("port gone") << Text::VanishedPort << "The port has gone." << "Порт исчез.";
    QTest::newRow("no permission, with the dialout hint")
        << Text::PortWithoutPermission
        << "No permission to open the port.\nAdd the user to the dialout group: sudo usermod "
           "-aG dialout $USER, then log in again."
        << "Нет прав на открытие порта.\nДобавьте пользователя в группу dialout: sudo usermod "
           "-aG dialout $USER, затем войдите в систему заново.";
    QTest::newRow("lock file held: busy, not a permission problem")
        << Text::LockedPort
        << "The port is in use: another program holds its lock file.\nClose the program that "
           "holds the port."
        << "Порт занят: его файл блокировки держит другая программа.\nЗакройте программу, "
           "которая держит порт.";
    QTest::newRow("built-in sensor name") << Text::FirstSensorName << "Universal sensor 0-20 mA"
                                          << "Универсальный датчик 0-20 мА";
    // Russian keeps the Cyrillic letter of the original table.
    QTest::newRow("built-in unit with the Cyrillic letter") << Text::CyrillicDegreeUnit << "\u00B0C"
                                                            << "\u00B0\u0421";
}

void TestCoreTexts::bothLanguages()
{
    QFETCH(Text, text);
    QFETCH(QString, english);
    QFETCH(QString, russian);

    // English comes first so that the Russian half also shows the translation being taken out
    // again. Make() has to follow each Install(), since the text is fixed when it is built. A
    // failed check returns at once, possibly with English still installed, but the next row starts
    // by installing its own language.
    QVERIFY(Language::Install(Language::Code::English));
    QCOMPARE(Make(text), english);
    QVERIFY(Language::Install(Language::Code::Russian));
    QCOMPARE(Make(text), russian);
}

void TestCoreTexts::cleanupTestCase()
{
    // Qt Test runs this after the last row, even when a row failed between its two installs and
    // left English in place.
    Language::Install(Language::Code::Russian);
}

QTEST_GUILESS_MAIN(TestCoreTexts)
#include "tst_coretexts.moc"
