/*
 * Compares the page's image with the converter's and shows the result on the widgets that Add
 * registered. Show gathers the changed values, turns each into a line of text through DeviceText,
 * and spreads the lines over captions and fields. The lines stay in m_Shown and the hints in
 * m_Hints, so either can change alone and ShowTip rebuilds the whole tooltip from both. Widgets
 * have to be registered before Show, which visits no others.
 */
#include "ChangeMarks.h"

#include "DataExchange.h"
#include "app/DravoApp.h"
#include "model/ParamDravo.h"
#include "model/ParamRules.h"

#include "PlainText.h"
#include <QComboBox>
#include <QHash>

#include <QLabel>
#include <QWidget>

#include <algorithm>

using ImageDiff::PageValue;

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

int OffsetOf(PageValue value)
{
    switch (value) {
    case PageValue::RangeLow:
        return CParamDravo::OffRangeLow;
    case PageValue::RangeHigh:
        return CParamDravo::OffRangeHigh;
    case PageValue::DacAlarm:
        return CParamDravo::OffDacAlarm;
    case PageValue::FilterBand:
        return CParamDravo::OffPeakFilterBand;
    case PageValue::LpfTime:
        return CParamDravo::OffLpfTimeConst;
    case PageValue::DacCalLow:
        return CParamDravo::OffDacCalLow;
    case PageValue::DacCalHigh:
        return CParamDravo::OffDacCalHigh;
    default:
        // No single float offset serves the other values; DeviceText asks only for those listed
        // above.
        return -1;
    }
}

} // namespace

CChangeMarks::CChangeMarks(const CDravoApp& app, QLabel* countLine, QComboBox* coldJunction)
    : m_App(app), m_CountLine(countLine), m_ColdJunction(coldJunction)
{
}

// Repeated calls for one value add fields but replace the caption, so the last caption given is
// the one marked.
void CChangeMarks::Add(PageValue value, QLabel* caption, std::initializer_list<QWidget*> fields)
{
    m_Captions[std::size_t(value)] = caption;
    m_Fields[std::size_t(value)] << QList<QWidget*>(fields);
}

QString CChangeMarks::CountText(int count)
{
    return count > 0 ? tr("Изменено значений: %1").arg(count) : tr("Изменений нет");
}

int CChangeMarks::Show(const CParamDravo& image, const QList<PageValue>& unreadable)
{
    QList<PageValue> changed = ImageDiff::ChangedPageValues(image, m_App.m_ParamDevice);
    // A value that both differs and is unreadable is counted once.
    for (PageValue v : unreadable)
        if (!changed.contains(v))
            changed << v;

    // A value without a caption on the page (bytes 80..91) is counted, and
    // the count line says what it is.
    QHash<QWidget*, QStringList> tips;
    // Every registered widget starts with an empty list, so one marked by an earlier call and now
    // equal loses its mark and its old tooltip lines.
    for (std::size_t v = 0; v < m_Fields.size(); ++v) {
        if (m_Captions[v])
            tips.insert(m_Captions[v], {});
        for (QWidget* w : m_Fields[v])
            tips.insert(w, {});
    }
    // Lines are appended, not set, because a widget may stand for several values: a caption shared
    // by RangeLow and RangeHigh gets two lines when both changed, and one when only one did.
    for (PageValue v : changed) {
        if (QLabel* caption = m_Captions[std::size_t(v)])
            tips[caption] << DeviceText(v);
        for (QWidget* w : m_Fields[std::size_t(v)])
            tips[w] << DeviceText(v);
    }
    m_CountLine->setToolTip(changed.contains(PageValue::OtherBytes)
                                ? tr("Изменятся и байты 80-91 образа, которых нет на странице.")
                                : QString());
    for (auto it = tips.cbegin(); it != tips.cend(); ++it) {
        const bool marked = !it.value().isEmpty();
        // Being a QLabel is not enough to be treated as a caption, because a field may be a label
        // too; only those in m_Captions take the colour, and the rest turn bold.
        if (auto* caption = qobject_cast<QLabel*>(it.key());
            caption &&
            std::find(m_Captions.cbegin(), m_Captions.cend(), caption) != m_Captions.cend())
            caption->setForegroundRole(marked ? QPalette::Highlight : QPalette::WindowText);
        else
            SetBold(it.key(), marked);
        // Stored before ShowTip, which reads the lines from here.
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
    // The sensor is looked up from the converter's image, not from the page's selection, so the
    // unit belongs to the range the converter holds. A negative index means no catalog match, and
    // numbers then go without a unit.
    const int index = FindSensor(m_App.m_Sensors, device);
    const tagSTSENSORS* rec = index >= 0 ? &m_App.m_Sensors[index] : nullptr;
    const QString sensorUnit = rec ? rec->Unit : QString();
    const auto number = [](float v, const QString& unit) {
        const QString text = DataExchange::FloatText(v);
        if (text.isEmpty())
            return tr("не число");
        return unit.isEmpty() ? text : text + QLatin1Char(' ') + unit;
    };
    QString text;
    switch (value) {
    case PageValue::Sensor:
        // When the converter's sensor is also the selected one, its name alone would look like no
        // change, so the text says that the sensor's data differ.
        if (!rec)
            text = tr("датчик не из каталога");
        else if (index == m_App.m_SensorIndex)
            text = tr("%1, с другими данными датчика").arg(rec->Name);
        else
            text = rec->Name;
        break;
    case PageValue::RangeLow:
    case PageValue::RangeHigh:
    case PageValue::FilterBand:
        text = number(device.Float(OffsetOf(value)), sensorUnit);
        break;
    case PageValue::DacAlarm:
        text = number(device.DacAlarm(), tr("мА"));
        break;
    case PageValue::LpfTime:
        text = number(device.LpfTimeConst(), tr("сек."));
        break;
    case PageValue::DacMode:
        text = ParamRules::DacModeText(device.EffectiveDacMode());
        // A mode without a text is shown as its raw number, so that the tooltip is not left blank.
        if (text.isEmpty())
            text = QString::number(device.DacMode());
        break;
    case PageValue::ColdJunction:
        text = m_ColdJunction->itemText(ParamRules::ColdJunctionPosition(device.ColdJunction()));
        break;
    case PageValue::DacCalLow:
    case PageValue::DacCalHigh:
        // The raw bits are tested before the value is read as a float, so an unset calibration
        // gets its own words and not those for a value that is not a number.
        text = CParamDravo::IsUnsetFloat(device.Raw32(OffsetOf(value)))
                   ? tr("не задана")
                   : number(device.Float(OffsetOf(value)), m_App.UnitOfMode(device.DacMode()));
        break;
    case PageValue::OtherBytes:
        break;
    }
    return tr("В приборе: %1").arg(text);
}
