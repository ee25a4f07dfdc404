// The field catalogue agrees with the image's owners and with the checks,
// and its places on the page and in the record are each one field's.

#include "model/ImageFields.h"
#include "model/Language.h"
#include "model/ParamDravo.h"
#include "model/ParamRules.h"

#include <QSet>
#include <QtTest>

using ImageFields::Field;
using ImageFields::Owner;
using ParamRules::ParamCheck;
using ParamRules::ParamField;

Q_DECLARE_METATYPE(ParamCheck)
Q_DECLARE_METATYPE(ParamField)

class TestImageFields : public QObject
{
    Q_OBJECT

private slots:
    void everyField_data()
    {
        QTest::addColumn<int>("offset");
        for (const Field& f : ImageFields::All())
            QTest::newRow(f.key) << f.offset;
    }

    // Its bytes are its own, its owner is the one the merge and the template
    // load go by, and set and the page find it by its key and place.
    void everyField()
    {
        QFETCH(int, offset);
        const Field& f = ImageFields::At(offset);
        QVERIFY(f.offset >= 0 && f.offset + f.Size() <= CParamDravo::Size);
        for (int i = f.offset; i < f.offset + f.Size(); ++i)
            QCOMPARE(ImageFields::Containing(i), &f);

        CParamDravo device, tmpl, merged, loaded;
        device.m_Data.fill(0xAA);
        tmpl.m_Data.fill(0xCC);
        merged.m_Data.fill(0x55);
        loaded.m_Data.fill(0x55);
        MergeDeviceData(merged, device);
        CopyTemplateData(loaded, tmpl);
        for (int i = f.offset; i < f.offset + f.Size(); ++i) {
            QCOMPARE(merged.Byte(i) == 0xAA, f.owner == Owner::Device);
            QCOMPARE(loaded.Byte(i) == 0xCC, f.owner == Owner::Template);
        }

        QCOMPARE(ImageFields::FindKey(QString::fromLatin1(f.key).toLower()), &f);
        QCOMPARE(ImageFields::SettableKeys().contains(QLatin1String(f.key)), f.settable);
        // What the checks read of it is its value.
        if (f.input) {
            CParamDravo image;
            image.SetFloat(f.offset, 12.5f);
            QCOMPARE(ParamRules::ParamValuesOf(image).*f.input, 12.5f);
        }
        if (f.OnPage()) {
            QVERIFY(f.page.name);
            // A byte has no control on the page; a row's first value names it.
            QVERIFY(f.kind != ImageFields::Kind::Byte && f.kind != ImageFields::Kind::ModeBound);
            if (f.page.column == 0)
                QVERIFY(f.page.caption.source || f.label.source);
        }
        if (f.recordRow > 0)
            QVERIFY(!f.label.Translated().isEmpty());
    }

    // No two fields share a key, a place on the page, a control's name or
    // a row of the record (but the calibration's pair); a second value of a
    // row stands beside a first.
    void placesAreEachOnesOwn()
    {
        QSet<QString> keys, places, names;
        QMap<int, QStringList> recordRows;
        for (const Field& f : ImageFields::All()) {
            QVERIFY2(!keys.contains(QString::fromLatin1(f.key).toLower()), f.key);
            keys << QString::fromLatin1(f.key).toLower();
            if (f.recordRow > 0)
                recordRows[f.recordRow] << QLatin1String(f.key);
            if (!f.OnPage())
                continue;
            const QString place = QStringLiteral("%1/%2/%3")
                                      .arg(int(f.page.section))
                                      .arg(f.page.row)
                                      .arg(f.page.column);
            QVERIFY2(!places.contains(place), f.key);
            places << place;
            QVERIFY2(!names.contains(QLatin1String(f.page.name)), f.key);
            names << QLatin1String(f.page.name);
        }
        for (const Field& f : ImageFields::All())
            if (f.OnPage() && f.page.column > 0)
                QVERIFY2(places.contains(
                             QStringLiteral("%1/%2/0").arg(int(f.page.section)).arg(f.page.row)),
                         f.key);
        for (const QStringList& row : std::as_const(recordRows))
            QVERIFY2(row.size() == 1 || row == QStringList({"DacCalLow", "DacCalHigh"}),
                     qPrintable(row.join(' ')));
    }

    // Each failed check is named and focused by its fields: what
    // provisioning reports and where the window puts the cursor.
    void checksNameTheirFields_data()
    {
        QTest::addColumn<ParamCheck>("check");
        QTest::addColumn<QString>("key");
        QTest::addColumn<ParamField>("focus");
        QTest::newRow("mode") << ParamCheck::DacMode << "DacMode" << ParamField::DacMode;
        QTest::newRow("sensor") << ParamCheck::UnknownSensor << "Sensor" << ParamField::Sensor;
        QTest::newRow("low") << ParamCheck::RangeLow << "RangeLow" << ParamField::RangeLow;
        QTest::newRow("high, focus on low")
            << ParamCheck::RangeHigh << "RangeHigh" << ParamField::RangeLow;
        QTest::newRow("lpf") << ParamCheck::LpfTime << "LpfTimeConst" << ParamField::LpfTime;
        QTest::newRow("alarm") << ParamCheck::DacAlarm << "DacAlarm" << ParamField::DacAlarm;
        QTest::newRow("calibration")
            << ParamCheck::DacCalibration << "DacCalLow/DacCalHigh" << ParamField::DacCalibration;
        QTest::newRow("band too small")
            << ParamCheck::BandTooSmall << "PeakFilterBand" << ParamField::FilterBand;
        QTest::newRow("band too large")
            << ParamCheck::BandTooLarge << "PeakFilterBand" << ParamField::FilterBand;
        QTest::newRow("ok") << ParamCheck::Ok << "" << ParamField::None;
    }
    void checksNameTheirFields()
    {
        QFETCH(ParamCheck, check);
        QFETCH(QString, key);
        QFETCH(ParamField, focus);
        QCOMPARE(ImageFields::CheckKey(check), key);
        QCOMPARE(ImageFields::FocusOf(check), focus);
    }

    // The orders the programs list these fields in (a field added anywhere
    // leaves them): show's, the page's (which set takes for its names) and
    // the record's.
    void orders_data()
    {
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("order");
        QStringList all, settable, record;
        for (const Field& f : ImageFields::All())
            all << QLatin1String(f.key);
        for (const Field* f : ImageFields::InRecord())
            record << QLatin1String(f->key);
        QTest::newRow("show") << all << QStringList{"SensorClass", "SensorType",   "RangeLow",
                                                    "RangeHigh",   "DacCalLow",    "DacCalHigh",
                                                    "DacAlarm",    "DacModeMin",   "DacModeMax",
                                                    "DacMode",     "ColdJunction", "PeakFilterBand",
                                                    "LpfTimeConst"};
        QTest::newRow("set") << ImageFields::SettableKeys()
                             << QStringList{"RangeLow",     "RangeHigh",    "DacAlarm",
                                            "DacMode",      "ColdJunction", "PeakFilterBand",
                                            "LpfTimeConst", "DacCalLow",    "DacCalHigh"};
        QTest::newRow("record") << record
                                << QStringList{"RangeLow",     "RangeHigh",    "DacMode",
                                               "DacAlarm",     "ColdJunction", "PeakFilterBand",
                                               "LpfTimeConst", "DacCalLow",    "DacCalHigh"};
    }
    void orders()
    {
        QFETCH(QStringList, listed);
        QFETCH(QStringList, order);
        QStringList known;
        for (const QString& key : std::as_const(listed))
            if (order.contains(key))
                known << key;
        QCOMPARE(known, order);
    }

    // The page and the record word a field each in their own way where their
    // English differs, the Russian being the same.
    void pageAndRecordWordsApart()
    {
        const Field& alarm = ImageFields::At(CParamDravo::OffDacAlarm);
        QCOMPARE(alarm.page.caption.Translated(), alarm.label.Translated());
        QVERIFY(Language::Install(Language::Code::English));
        const QString page = alarm.page.caption.Translated();
        const QString record = alarm.label.Translated();
        Language::Install(Language::Code::Russian);
        QCOMPARE(page, QStringLiteral("DAC alarm level:"));
        QCOMPARE(record, QStringLiteral("DAC output on failure:"));
    }
};

QTEST_GUILESS_MAIN(TestImageFields)
#include "tst_imagefields.moc"
