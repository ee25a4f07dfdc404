// Every field of the catalogue goes the whole way by its row alone: dravo-cli
// set (or, for a field that set may not change, its bytes), show and its
// JSON, diff, the parameters page and the configuration record.

#include "app/DravoApp.h"
#include "model/ImageDiff.h"
#include "model/ImageFields.h"
#include "model/NumberText.h"
#include "model/ParamDravo.h"
#include "model/ParamRules.h"
#include "record/RecordRows.h"
#include "support/CliProcess.h"
#include "support/Controls.h"
#include "support/ImageBytes.h"
#include "support/Recorders.h"
#include "ui/MyEdit.h"
#include "wizard/Page2.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using ImageFields::Field;
using ImageFields::Kind;

namespace {

// Record 7 with every mode permitted and no calibration, so that any mode
// may be chosen and a calibration value set alone fits.
CParamDravo Base()
{
    CParamDravo p;
    p.SetSensorClass(0);
    p.SetSensorType(1);
    p.SetDacModeMin(0);
    p.SetDacModeMax(6);
    p.SetDacMode(5);
    p.SetRangeLow(0);
    p.SetRangeHigh(1000);
    p.SetDacAlarm(20);
    p.SetPeakFilterBand(2);
    p.SetLpfTimeConst(1);
    p.SetRaw32(CParamDravo::OffDacCalLow, 0xFFFFFFFFu);
    p.SetRaw32(CParamDravo::OffDacCalHigh, 0xFFFFFFFFu);
    return p;
}

// The calibration set proposes for a value it does not set: the mode's nominal ends.
float ProposedCalibration(const CParamDravo& image, int offset)
{
    float low = 0, high = 0;
    ParamRules::ProposeCalibration(image, ParamRules::CalibrationBounds(image.DacMode()), low,
                                   high);
    return offset == CParamDravo::OffDacCalLow ? low : high;
}

// A value of the field that every check takes and that the base does not hold.
double NewValue(const Field& f, const CParamDravo& base)
{
    switch (f.kind) {
    case Kind::Float:
        return 12.5;
    case Kind::Calibration:
        return ProposedCalibration(base, f.offset) + 0.5;
    case Kind::DacMode:
        return 6;
    case Kind::ColdJunction:
        return 1 - base.Byte(f.offset);
    case Kind::Byte:
    case Kind::ModeBound:
        break;
    }
    return base.Byte(f.offset) + 1;
}

// The base with the value in place, as set leaves it (a calibration value
// set alone brings its pair's proposal).
CParamDravo With(const Field& f, CParamDravo image, double v)
{
    switch (f.kind) {
    case Kind::Float:
        image.SetFloat(f.offset, float(v));
        break;
    case Kind::Calibration:
        for (int offset : {CParamDravo::OffDacCalLow, CParamDravo::OffDacCalHigh})
            image.SetFloat(offset, ProposedCalibration(image, offset));
        image.SetFloat(f.offset, float(v));
        break;
    case Kind::Byte:
    case Kind::ModeBound:
    case Kind::DacMode:
    case Kind::ColdJunction:
        image.SetByte(f.offset, quint8(v));
        break;
    }
    return image;
}

bool IsFloat(const Field& f)
{
    return f.kind == Kind::Float || f.kind == Kind::Calibration;
}

QString NumberOf(const Field& f, double v)
{
    return IsFloat(f) ? NumberText::FormatG(v) : QString::number(int(v));
}

QJsonObject Json(const CliRun& r)
{
    return QJsonDocument::fromJson(r.out).object();
}

// The line of `key` in a listing of fields ("Key: ..."); empty when there is none.
QString LineOf(const QByteArray& listing, const QString& key)
{
    for (const QString& line : QString::fromUtf8(listing).split(QLatin1Char('\n')))
        if (line.startsWith(key + QLatin1Char(':')))
            return line;
    return QString();
}

QString RecordValue(const CParamDravo& image, const SensorCatalog& sensors, const Field& f)
{
    RecordContent c;
    c.image = image;
    c.sensors = sensors;
    const QString caption = f.label.Translated();
    for (const RecordRows::Row& row : RecordRows::Settings(c))
        if (row.caption == caption)
            return row.value;
    return QString();
}

} // namespace

class TestFieldRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    void everyField_data();
    void everyField();
    void helpNamesWhatSetTakes();
};

void TestFieldRoundTrip::everyField_data()
{
    QTest::addColumn<int>("offset");
    for (const Field& f : ImageFields::All())
        QTest::newRow(f.key) << f.offset;
}

void TestFieldRoundTrip::everyField()
{
    QFETCH(int, offset);
    const Field& f = ImageFields::At(offset);
    const QString key = QLatin1String(f.key);
    const CParamDravo base = Base();
    const double value = NewValue(f, base);
    const CParamDravo changed = With(f, base, value);
    // The field, and its pair with it for a calibration value.
    QStringList keys;
    int onPage = 0;
    for (const Field* d : ImageDiff::DifferentFields(base, changed)) {
        keys << QLatin1String(d->key);
        onPage += d->OnPage() ? 1 : 0;
    }
    QVERIFY(keys.contains(key));
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.img"));
    const QString b = dir.filePath(QStringLiteral("b.img"));
    WriteAll(a, Bytes(base));
    WriteAll(b, Bytes(base));
    const QStringList cli{QStringLiteral("--lang"), QStringLiteral("ru"),
                          QStringLiteral("--no-backup")};

    // set changes it as the row says (or refuses a field it may not change).
    const QString assignment = key + QLatin1Char('=') + NumberOf(f, value);
    CliRun r = RunCli(cli + QStringList{QStringLiteral("--json"), QStringLiteral("set"),
                                        QStringLiteral("--file"), b, assignment});
    if (f.settable) {
        QCOMPARE(r.status, 0);
        QStringList changes;
        for (const QJsonValue& c : Json(r).value(QStringLiteral("changes")).toArray())
            changes << c.toObject().value(QStringLiteral("field")).toString();
        QCOMPARE(changes, keys);
    } else {
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(QStringLiteral("неизвестное поле")), qPrintable(r.err));
        WriteAll(b, Bytes(changed));
    }
    QCOMPARE(Bytes(Image(b)), Bytes(changed));

    // show: the JSON key with the value, and a line of its own.
    r = RunCli(cli + QStringList{QStringLiteral("--json"), QStringLiteral("show"), b});
    QCOMPARE(r.status, 0);
    const QJsonValue shown = Json(r).value(key);
    QVERIFY2(IsFloat(f) ? shown.toDouble() == double(float(value)) : shown.toInt() == int(value),
             qPrintable(key));
    r = RunCli(cli + QStringList{QStringLiteral("show"), b});
    QVERIFY2(LineOf(r.out, key).contains(NumberOf(f, value)), r.out.constData());

    // diff: the field, and only the sensor beside it when its codes changed.
    r = RunCli(cli + QStringList{QStringLiteral("--json"), QStringLiteral("diff"), a, b});
    QCOMPARE(r.status, 1);
    QStringList differing;
    for (const QJsonValue& d : Json(r).value(QStringLiteral("differences")).toArray())
        differing << d.toObject().value(QStringLiteral("field")).toString();
    differing.removeAll(ImageFields::SensorKey());
    QCOMPARE(differing, keys);
    r = RunCli(cli + QStringList{QStringLiteral("diff"), a, b});
    QVERIFY2(!LineOf(r.out, key).isEmpty(), r.out.constData());

    // The record: its row of the field says the new value.
    CDravoApp app(dir.path());
    if (f.recordRow > 0) {
        const QString before = RecordValue(base, app.m_Sensors, f);
        const QString after = RecordValue(changed, app.m_Sensors, f);
        QVERIFY(!before.isEmpty());
        QVERIFY2(after != before, qPrintable(after));
        if (IsFloat(f))
            QVERIFY2(after.contains(NumberOf(f, value)), qPrintable(after));
    }

    // The page: shown, marked as the change, kept by a save, and put
    // back by its control.
    if (!f.OnPage())
        return;
    app.m_ParamDevice = base;
    app.m_ParamWork = changed;
    app.DeriveSensorIndex();
    CRecordingReporter reporter;
    CPage2 page(app, reporter);
    const QByteArray name = f.page.name;
    QCOMPARE(page.m_ChangedCount, onPage);
    QVERIFY(page.SaveData());
    QCOMPARE(Bytes(app.m_ParamWork), Bytes(changed));
    switch (f.kind) {
    case Kind::Float: {
        auto* edit = Control<CMyEdit>(page, ("m_ed" + name).constData());
        QCOMPARE(edit->text(), NumberOf(f, value));
        edit->setText(NumberText::FormatG(base.Float(f.offset)));
        break;
    }
    case Kind::Calibration:
        // The calibration dialog sets it (the page's own tests go through it).
        QCOMPARE(Control<QLabel>(page, ("m_st" + name).constData())->text(), NumberOf(f, value));
        QVERIFY(!Control<QLabel>(page, ("m_st" + name).constData())->isHidden());
        return;
    case Kind::DacMode:
    case Kind::ColdJunction: {
        auto* list = Control<QComboBox>(page, ("m_cb" + name).constData());
        QCOMPARE(list->currentText(), f.kind == Kind::DacMode
                                          ? ParamRules::DacModeText(int(value))
                                          : ParamRules::ColdJunctionText(quint8(value)));
        list->setCurrentText(f.kind == Kind::DacMode
                                 ? ParamRules::DacModeText(base.Byte(f.offset))
                                 : ParamRules::ColdJunctionText(base.Byte(f.offset)));
        break;
    }
    case Kind::Byte:
    case Kind::ModeBound:
        QFAIL("a byte has no control on the page");
    }
    QCOMPARE(page.m_ChangedCount, 0);
    QVERIFY(page.SaveData());
    QCOMPARE(Bytes(app.m_ParamWork), Bytes(base));
    QVERIFY(reporter.messages.isEmpty());
}

// set's help and its refusal of a name it does not know list the fields
// that the catalogue lets it change, in both languages.
void TestFieldRoundTrip::helpNamesWhatSetTakes()
{
    const QString keys = ImageFields::SettableKeys().join(QLatin1Char(' '));
    for (const char* lang : {"ru", "en"}) {
        CliRun r = RunCli({QStringLiteral("--lang"), QLatin1String(lang), QStringLiteral("set"),
                           QStringLiteral("--help")});
        QCOMPARE(r.status, 0);
        QVERIFY2(QString::fromUtf8(r.out).contains(QStringLiteral(": %1;").arg(keys)),
                 r.out.constData());
        r = RunCli({QStringLiteral("--lang"), QLatin1String(lang), QStringLiteral("set"),
                    QStringLiteral("--file"), QStringLiteral("x.img"),
                    QStringLiteral("NoSuchField=1")});
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(ImageFields::SettableKeys().join(QStringLiteral(", "))),
                 qPrintable(r.err));
    }
}

QTEST_MAIN(TestFieldRoundTrip)
#include "tst_fieldroundtrip.moc"
