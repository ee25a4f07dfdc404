#include "ChangeMarks.h"

#include "DataExchange.h"
#include "PlainText.h"
#include "app/DravoApp.h"
#include "model/ParamDravo.h"
#include "model/ParamRules.h"

#include <QLabel>
#include <QPalette>
#include <QWidget>

using ImageDiff::PageValue;
using ImageFields::Kind;

namespace {

void SetBold(QWidget* w, bool bold)
{
    // Setting an equal font is skipped, since Show runs over every registered widget and a font
    // change can set off a new layout.
    QFont f = w->font();
    if (f.bold() == bold)
        return;
    f.setBold(bold);
    w->setFont(f);
}

} // namespace

CChangeMarks::CChangeMarks(const CDravoApp& app, QLabel* countLine)
    : m_App(app), m_CountLine(countLine)
{
}

void CChangeMarks::Add(PageValue value, QLabel* caption, const QList<QWidget*>& fields)
{
    // Windows' palette gives an inactive window's highlight the window's own
    // colour (its grey selection): a marked caption would vanish whenever
    // another window is in front, a message over the page among them.
    QPalette palette = caption->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    caption->setPalette(palette);
    m_Captions[value] = caption;
    m_Fields[value] << fields;
}

QString CChangeMarks::CountText(int count)
{
    return count > 0 ? tr("Изменено значений: %1").arg(count) : tr("Изменений нет");
}

QString CChangeMarks::ShownUnit(const CDravoApp& app, const ImageFields::Field& field,
                                const tagSTSENSORS* sensor, int dacMode)
{
    switch (field.unit) {
    case ImageFields::Unit::Sensor:
        return sensor ? sensor->Unit : QString();
    case ImageFields::Unit::Output:
        return app.UnitOfMode(dacMode);
    case ImageFields::Unit::None:
    case ImageFields::Unit::MilliAmp:
    case ImageFields::Unit::Seconds:
        break;
    }
    return ImageFields::FixedUnitText(field.unit);
}

int CChangeMarks::Show(const CParamDravo& image, const QList<PageValue>& unreadable)
{
    QList<PageValue> changed = ImageDiff::ChangedPageValues(image, m_App.m_ParamDevice);
    for (PageValue v : unreadable)
        if (!changed.contains(v))
            changed << v;

    // A value without a caption on the page (bytes 80..91) is counted, and
    // the count line says what it is.
    QHash<QWidget*, QStringList> tips;
    for (QLabel* caption : std::as_const(m_Captions))
        tips.insert(caption, {});
    for (const QList<QWidget*>& fields : std::as_const(m_Fields))
        for (QWidget* w : fields)
            tips.insert(w, {});
    for (PageValue v : changed) {
        if (QLabel* caption = m_Captions.value(v))
            tips[caption] << DeviceText(v);
        for (QWidget* w : m_Fields.value(v))
            tips[w] << DeviceText(v);
    }
    m_CountLine->setToolTip(changed.contains(PageValue::OtherBytes)
                                ? tr("Изменятся и байты 80-91 образа, которых нет на странице.")
                                : QString());
    const QList<QLabel*> captions = m_Captions.values();
    for (auto it = tips.cbegin(); it != tips.cend(); ++it) {
        const bool marked = !it.value().isEmpty();
        if (auto* caption = qobject_cast<QLabel*>(it.key()); caption && captions.contains(caption))
            caption->setForegroundRole(marked ? QPalette::Highlight : QPalette::WindowText);
        else
            SetBold(it.key(), marked);
        m_Shown[it.key()] = it.value();
        ShowTip(it.key());
    }
    m_CountLine->setText(CountText(int(changed.size())));
    return int(changed.size());
}

// May be called before or after Show: the lines already shown are kept under the new hint, and an
// empty hint leaves them alone.
void CChangeMarks::SetHint(QWidget* field, const QString& hint)
{
    m_Hints[field] = hint;
    ShowTip(field);
}

void CChangeMarks::ShowTip(QWidget* w) const
{
    QStringList lines = m_Shown.value(w);
    if (const QString hint = m_Hints.value(w); !hint.isEmpty())
        lines.prepend(hint);
    w->setToolTip(PlainToolTip(lines.join(QLatin1Char('\n'))));
}

// What the converter holds, as its tooltip says it.
QString CChangeMarks::DeviceText(PageValue value) const
{
    const CParamDravo& device = m_App.m_ParamDevice;
    const int index = FindSensor(m_App.m_Sensors, device);
    const tagSTSENSORS* rec = index >= 0 ? &m_App.m_Sensors[index] : nullptr;
    const auto number = [](float v, const QString& unit) {
        const QString text = DataExchange::FloatText(v);
        if (text.isEmpty())
            return tr("не число");
        return unit.isEmpty() ? text : text + QLatin1Char(' ') + unit;
    };
    QString text;
    if (value == PageValue::Sensor) {
        if (!rec)
            text = tr("датчик не из каталога");
        else if (index == m_App.m_SensorIndex)
            text = tr("%1, с другими данными датчика").arg(rec->Name);
        else
            text = rec->Name;
    } else if (const ImageFields::Field* f = ImageFields::Find(int(value))) {
        const quint8 byte = device.Byte(f->offset);
        switch (f->kind) {
        case Kind::DacMode:
            text = ParamRules::DacModeText(device.EffectiveDacMode());
            if (text.isEmpty())
                text = QString::number(byte);
            break;
        case Kind::ColdJunction:
            text = ParamRules::ColdJunctionText(byte);
            break;
        case Kind::Byte:
        case Kind::ModeBound:
            text = QString::number(byte);
            break;
        case Kind::Calibration:
            if (CParamDravo::IsUnsetFloat(device.Raw32(f->offset))) {
                text = tr("не задана");
                break;
            }
            [[fallthrough]];
        case Kind::Float:
            text = number(device.Float(f->offset), ShownUnit(m_App, *f, rec, device.DacMode()));
            break;
        }
    }
    return tr("В приборе: %1").arg(text);
}
