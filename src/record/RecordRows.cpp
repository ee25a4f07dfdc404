#include "RecordRows.h"

#include "model/ConverterIdentity.h"
#include "model/ImageFields.h"
#include "model/ParamRules.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace RecordRows {
namespace {

using ImageFields::Field;
using ImageFields::Kind;

QString WithUnit(const QString& value, const QString& unit)
{
    return unit.isEmpty() ? value : value + QLatin1Char(' ') + unit;
}

// A field's value with its unit, as `dravo-cli show` and `diff` give them.
QString FieldText(const RecordContent& c, const Field& f)
{
    return WithUnit(ImageFields::ValueText(f, c.image, c.image),
                    ImageFields::UnitText(f, c.image, c.sensors));
}

// What the record says of a field, in words where the field has them.
QString ValueOf(const RecordContent& c, const Field& f)
{
    const CParamDravo& image = c.image;
    switch (f.kind) {
    case Kind::DacMode: {
        const int mode = image.EffectiveDacMode();
        const QString text = ParamRules::DacModeText(mode);
        return text.isEmpty() ? QCoreApplication::translate("RecordRows", "код %1").arg(mode)
                              : text;
    }
    case Kind::ColdJunction:
        return image.Byte(f.offset) != 0
                   ? QCoreApplication::translate("RecordRows", "учитывается")
                   : QCoreApplication::translate("RecordRows", "не учитывается");
    case Kind::Calibration:
        // The pair in one row: both values, or that there is none.
        if (!image.HasDacCalibration())
            return QCoreApplication::translate("RecordRows", "не задана");
        return QCoreApplication::translate("RecordRows", "нижняя %1, верхняя %2")
            .arg(FieldText(c, ImageFields::At(CParamDravo::OffDacCalLow)),
                 FieldText(c, ImageFields::At(CParamDravo::OffDacCalHigh)));
    case Kind::Byte:
    case Kind::ModeBound:
    case Kind::Float:
        break;
    }
    QString text = FieldText(c, f);
    if (f.offset == CParamDravo::OffPeakFilterBand && image.PeakFilterBand() == 0.0f)
        text += QCoreApplication::translate("RecordRows", " (фильтр отключён)");
    return text;
}

} // namespace

QList<QList<Row>> Heading(const RecordContent& c)
{
    const QString zone = c.time.timeZoneAbbreviation();
    const QString time = c.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                         (zone.isEmpty() ? QString() : QLatin1Char(' ') + zone);
    return {
        {{QCoreApplication::translate("RecordRows", "Программа:"), c.program},
         {QCoreApplication::translate("RecordRows", "Дата и время:"), time}},
        {{QCoreApplication::translate("RecordRows", "Рабочее место:"), c.station},
         {QCoreApplication::translate("RecordRows", "Пользователь:"), c.user}},
    };
}

QList<QList<Row>> Converter(const RecordContent& c)
{
    const QString unknown = QCoreApplication::translate("RecordRows", "не известна");
    QList<Row> left{{QCoreApplication::translate("RecordRows", "Прибор (отпечаток):"),
                     UnitFingerprint(c.image)}};
    if (!c.port.isEmpty())
        left.append({QCoreApplication::translate("RecordRows", "Порт:"), c.port});
    if (c.origin == RecordContent::Origin::File)
        left.append({QCoreApplication::translate("RecordRows", "Файл образа:"),
                     QFileInfo(c.file).fileName()});
    return {
        left,
        {{QCoreApplication::translate("RecordRows", "Версия прибора:"),
          c.versionsKnown ? QString::number(c.deviceVersion) : unknown},
         {QCoreApplication::translate("RecordRows", "Версия загрузчика:"),
          c.versionsKnown ? QString::number(c.loaderVersion) : unknown}},
    };
}

QList<Row> Settings(const RecordContent& c)
{
    const CParamDravo& image = c.image;
    const int index = FindSensor(c.sensors, image);
    QList<Row> rows{
        {QCoreApplication::translate("RecordRows", "Тип датчика:"),
         index >= 0 ? c.sensors[index].Name
                    : QCoreApplication::translate("RecordRows", "нет в каталоге")},
        {QCoreApplication::translate("RecordRows", "Код датчика:"),
         QCoreApplication::translate("RecordRows", "класс %1, тип %2")
             .arg(image.SensorClass())
             .arg(image.SensorType())},
    };
    int shown = 0;
    for (const Field* f : ImageFields::InRecord()) {
        // Fields of one place share its row (the calibration's pair).
        if (f->recordRow == shown)
            continue;
        shown = f->recordRow;
        rows.append({f->label.Translated(), ValueOf(c, *f)});
    }
    return rows;
}

} // namespace RecordRows
