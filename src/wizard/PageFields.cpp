#include "PageFields.h"

#include "app/DravoApp.h"
#include "model/ParamDravo.h"
#include "model/Reporter.h"
#include "ui/ChangeMarks.h"
#include "ui/DataExchange.h"
#include "ui/MyEdit.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>

using namespace DataExchange;
using ImageFields::Field;
using ImageFields::Kind;
using Section = ImageFields::PagePlace::Section;

namespace {

QString Name(const char* prefix, const Field& f, const char* suffix = "")
{
    return QLatin1String(prefix) + QLatin1String(f.page.name) + QLatin1String(suffix);
}

// Sensor names and units come from the catalog file: every label shows its
// text as it is, never as markup.
QLabel* PlainLabel(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    return l;
}

QList<int> OfferedModes(const CParamDravo& image)
{
    return ParamRules::OfferedDacModes(image.DacModeMin(), image.DacModeMax());
}

// The list position of a DAC mode or a cold junction as the image holds it.
int Position(const Field& f, const CParamDravo& image)
{
    if (f.kind == Kind::DacMode)
        return ParamRules::DacModePosition(OfferedModes(image), image.EffectiveDacMode());
    return ParamRules::ColdJunctionPosition(image.Byte(f.offset));
}

// A list's selection into the image: the code at the position (no selection
// leaves the byte as it is).
void SaveList(const Field& f, const QComboBox* list, CParamDravo& image)
{
    int code = list->currentIndex();
    if (f.kind == Kind::DacMode)
        code = ParamRules::DacModeFromPosition(OfferedModes(image), code);
    if (code >= 0)
        image.SetByte(f.offset, quint8(code));
}

bool IsList(const Field& f)
{
    return f.kind == Kind::DacMode || f.kind == Kind::ColdJunction;
}

} // namespace

CPageFields::CPageFields(const CDravoApp& app, QWidget* page) : m_App(app), m_Page(page) {}

void CPageFields::Build(QGridLayout* grid, QBoxLayout* calibration)
{
    QWidget* page = m_Page;
    for (const Field* f : ImageFields::OnPage()) {
        Controls c;
        c.field = f;
        const bool inCalibration = f->page.section == Section::Calibration;
        if (f->page.column == 0) {
            c.caption = PlainLabel(f->page.caption.source ? f->page.caption.Translated()
                                                          : f->label.Translated(),
                                   page);
            if (inCalibration) {
                c.caption->setObjectName(QStringLiteral("m_stCalCaption"));
                c.caption->setMinimumWidth(DluX(page, 64));
                m_CalibrationCaption = c.caption;
                calibration->addWidget(c.caption);
            } else {
                grid->addWidget(c.caption, f->page.row, 0);
            }
        } else {
            // Under the caption of the row's first value.
            for (const Controls& first : std::as_const(m_Controls))
                if (first.field->page.section == f->page.section &&
                    first.field->page.row == f->page.row && first.caption)
                    c.caption = first.caption;
        }
        const int column = 1 + 2 * f->page.column;
        if (IsList(*f)) {
            auto* list = new QComboBox(page);
            list->setObjectName(Name("m_cb", *f));
            list->setFixedWidth(DluX(page, f->kind == Kind::DacMode ? 107 : 70));
            if (f->kind == Kind::DacMode)
                m_ModeList = list;
            else
                list->addItems({ParamRules::ColdJunctionText(0), ParamRules::ColdJunctionText(1)});
            grid->addWidget(list, f->page.row, column, 1, 4, Qt::AlignLeft);
            c.value = list;
        } else if (inCalibration) {
            auto* value = PlainLabel(QStringLiteral("0.0"), page);
            value->setObjectName(Name("m_st", *f));
            value->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            value->setFixedSize(DluX(page, 41), DluY(page, 12));
            calibration->addWidget(value);
            c.value = value;
        } else {
            auto* edit = new CMyEdit(page);
            edit->setObjectName(Name("m_ed", *f));
            edit->setFixedSize(DluX(page, 41), DluY(page, 12));
            grid->addWidget(edit, f->page.row, column);
            c.value = edit;
        }
        if (f->unit != ImageFields::Unit::None) {
            c.unit = PlainLabel(ImageFields::FixedUnitText(f->unit), page);
            c.unit->setObjectName(Name("m_st", *f, "Unit"));
            c.unit->setFixedWidth(DluX(page, inCalibration ? 16 : 20));
            if (inCalibration)
                calibration->addWidget(c.unit);
            else
                grid->addWidget(c.unit, f->page.row, column + 1);
        }
        // The calibration row keeps its place while hidden.
        if (inCalibration)
            for (QWidget* w :
                 {static_cast<QWidget*>(c.caption), c.value, static_cast<QWidget*>(c.unit)})
                if (w) {
                    QSizePolicy p = w->sizePolicy();
                    p.setRetainSizeWhenHidden(true);
                    w->setSizePolicy(p);
                }
        m_Controls << c;
    }
}

CMyEdit* CPageFields::Edit(int offset) const
{
    for (const Controls& c : m_Controls)
        if (c.field->offset == offset)
            return qobject_cast<CMyEdit*>(c.value);
    return nullptr;
}

const CPageFields::Controls* CPageFields::Named(ParamRules::ParamField field) const
{
    if (field == ParamRules::ParamField::None)
        return nullptr;
    for (const Controls& c : m_Controls)
        if (c.field->control == field)
            return &c;
    return nullptr;
}

QList<QWidget*> CPageFields::TabOrder() const
{
    QList<QWidget*> order;
    for (const Controls& c : m_Controls)
        if (c.value->focusPolicy() & Qt::TabFocus)
            order << c.value;
    return order;
}

void CPageFields::FillModeList(const CParamDravo& image)
{
    if (!m_ModeList)
        return;
    m_ModeList->clear();
    for (int code : OfferedModes(image))
        m_ModeList->addItem(ParamRules::DacModeText(code));
}

void CPageFields::Load(const CParamDravo& image)
{
    // A sensor that is not in the catalog shows the image's values without
    // a unit; choosing a sensor is the way forward.
    const tagSTSENSORS* rec = m_App.CurrentSensor();
    for (const Controls& c : m_Controls) {
        const Field& f = *c.field;
        if (auto* list = qobject_cast<QComboBox*>(c.value)) {
            const int position = Position(f, image);
            list->setCurrentIndex(position < list->count() ? position : -1);
        } else if (auto* edit = qobject_cast<CMyEdit*>(c.value)) {
            edit->setText(FloatText(image.Float(f.offset)));
        } else if (auto* label = qobject_cast<QLabel*>(c.value)) {
            // An unset calibration value has no text; the row is hidden then.
            label->setText(CParamDravo::IsUnsetFloat(image.Raw32(f.offset))
                               ? QString()
                               : FloatText(image.Float(f.offset)));
        }
        if (c.unit)
            c.unit->setText(CChangeMarks::ShownUnit(m_App, f, rec, image.DacMode()));
    }
}

void CPageFields::ShowCalibration(const CParamDravo& image)
{
    const bool set = image.HasDacCalibration();
    for (const Controls& c : m_Controls) {
        if (c.field->page.section != Section::Calibration)
            continue;
        for (QWidget* w :
             {static_cast<QWidget*>(c.caption), c.value, static_cast<QWidget*>(c.unit)})
            if (w)
                w->setVisible(set);
    }
}

bool CPageFields::Save(CParamDravo& image, CReporter& reporter) const
{
    // A field the user left as it was shown keeps the image's exact bytes:
    // Read and then Write must send back what was read.
    CParamDravo saved = image;
    for (const Controls& c : m_Controls) {
        auto* edit = qobject_cast<CMyEdit*>(c.value);
        if (!edit)
            continue;
        float value = 0.0f;
        bool edited = false;
        if (!ReadEditedFloatField(edit, image.Float(c.field->offset), value, edited, reporter))
            return false;
        if (edited)
            saved.SetFloat(c.field->offset, value);
    }
    // The calibration labels only show the image's values; the dialog sets them.
    for (const Controls& c : m_Controls)
        if (auto* list = qobject_cast<QComboBox*>(c.value))
            SaveList(*c.field, list, saved);
    image = saved;
    return true;
}

CParamDravo CPageFields::PageImage(CParamDravo image, QList<ImageDiff::PageValue>& unreadable) const
{
    for (const Controls& c : m_Controls) {
        auto* edit = qobject_cast<CMyEdit*>(c.value);
        if (!edit)
            continue;
        const int offset = c.field->offset;
        const QString text = edit->text();
        float value = 0.0f;
        if (text == FloatText(image.Float(offset)))
            continue;
        if (ParseFloatText(text, value))
            image.SetFloat(offset, value);
        else
            unreadable << ImageDiff::FieldValue(offset);
    }
    for (const Controls& c : m_Controls)
        if (auto* list = qobject_cast<QComboBox*>(c.value))
            SaveList(*c.field, list, image);
    return image;
}

CMyEdit* CPageFields::NotANumber(const CParamDravo& image) const
{
    for (const Controls& c : m_Controls)
        if (auto* edit = qobject_cast<CMyEdit*>(c.value);
            edit && !std::isfinite(image.Float(c.field->offset)))
            return edit;
    return nullptr;
}

void CPageFields::ShowHints(CChangeMarks& marks, const CParamDravo& image) const
{
    ImageFields::HintInputs in;
    in.sensor = m_App.CurrentSensor();
    in.outUnit = m_App.UnitOfMode(image.DacMode());
    // The band's bounds follow the limits as they are typed.
    in.rangeLow = image.RangeLow();
    in.rangeHigh = image.RangeHigh();
    if (const CMyEdit* low = Edit(CParamDravo::OffRangeLow))
        ParseFloatText(low->text(), in.rangeLow);
    if (const CMyEdit* high = Edit(CParamDravo::OffRangeHigh))
        ParseFloatText(high->text(), in.rangeHigh);
    for (const Controls& c : m_Controls)
        if (c.field->hint)
            marks.SetHint(c.value, c.field->hint(in));
}
