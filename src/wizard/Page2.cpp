#include "Page2.h"

#include "app/Background.h"
#include "app/DravoApp.h"
#include "link/SafeWrite.h"
#include "model/ConverterIdentity.h"
#include "model/ImageFile.h"
#include "model/ParamRules.h"
#include "model/Reporter.h"
#include "model/TemplateImage.h"
#include "ui/ChangeMarks.h"
#include "ui/DataExchange.h"
#include "ui/DlgCalibrDAC.h"
#include "ui/DlgChangeSensor.h"
#include "ui/DlgHistory.h"
#include "ui/DlgRecordPreview.h"
#include "ui/ImageFileDialogs.h"
#include "ui/MyEdit.h"
#include "ui/PageKeys.h"
#include "ui/ProgressDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <bit>
#include <cmath>
#include <utility>

using namespace DataExchange;
using ImageDiff::PageValue;

// The number fields: their edit, the member of the save exchange, the field
// of the image and the page value they show.
struct CPage2::NumberField
{
    CMyEdit* CPage2::*edit;
    float CPage2::*value;
    int offset;
    PageValue shown;
};

const CPage2::NumberField CPage2::kNumberFields[] = {
    {&CPage2::m_edRangeLow, &CPage2::m_RangeLow, CParamDravo::OffRangeLow, PageValue::RangeLow},
    {&CPage2::m_edRangeHigh, &CPage2::m_RangeHigh, CParamDravo::OffRangeHigh, PageValue::RangeHigh},
    {&CPage2::m_edDacAlarm, &CPage2::m_DacAlarm, CParamDravo::OffDacAlarm, PageValue::DacAlarm},
    {&CPage2::m_edFilterBand, &CPage2::m_FilterBand, CParamDravo::OffPeakFilterBand,
     PageValue::FilterBand},
    {&CPage2::m_edLpfTime, &CPage2::m_LpfTime, CParamDravo::OffLpfTimeConst, PageValue::LpfTime},
};

CPage2::CPage2(CDravoApp& app, CReporter& reporter, QWidget* parent)
    : QWidget(parent), m_App(app), m_Reporter(reporter)
{
    BuildLayout();
    connect(m_btnChangeSensor, &QPushButton::clicked, this, &CPage2::OnChangeSensor);
    connect(m_btnCalibrDac, &QPushButton::clicked, this, &CPage2::OnCalibrDAC);
    connect(m_cbDacMode, &QComboBox::activated, this, &CPage2::OnSelEndOkDacMode);
    connect(m_actOpen, &QAction::triggered, this, &CPage2::OnOpenFile);
    connect(m_actSave, &QAction::triggered, this, &CPage2::OnSaveFile);
    connect(m_actHistory, &QAction::triggered, this, &CPage2::OnHistory);
    connect(m_actRecord, &QAction::triggered, this, &CPage2::OnRecord);
    // The marks follow every change of a field, typed or loaded.
    for (const NumberField& f : kNumberFields)
        connect(this->*f.edit, &QLineEdit::textChanged, this, &CPage2::ShowChanges);
    connect(m_edRangeLow, &QLineEdit::textChanged, this, &CPage2::ShowBandHint);
    connect(m_edRangeHigh, &QLineEdit::textChanged, this, &CPage2::ShowBandHint);
    connect(m_cbDacMode, &QComboBox::currentIndexChanged, this, &CPage2::ShowChanges);
    connect(m_cbColdJunction, &QComboBox::currentIndexChanged, this, &CPage2::ShowChanges);
    FillDacModeList();
    LoadData();
}

CPage2::~CPage2() = default;

void CPage2::BuildLayout()
{
    // Sensor names and units come from the catalog file: every label shows
    // its text as it is, never as markup.
    const auto caption = [this](const QString& text) {
        auto* l = new QLabel(text, this);
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    const auto unit = [this](const QString& text, int width) {
        auto* l = new QLabel(text, this);
        l->setTextFormat(Qt::PlainText);
        l->setFixedWidth(DluX(this, width));
        return l;
    };
    const auto edit = [this] {
        auto* e = new CMyEdit(this);
        e->setFixedSize(DluX(this, 41), DluY(this, 12));
        return e;
    };
    const auto sunken = [this](const QString& text, int width) {
        auto* l = new QLabel(text, this);
        l->setTextFormat(Qt::PlainText);
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setFixedSize(DluX(this, width), DluY(this, 12));
        return l;
    };

    // Captions and buttons take at least their template widths and more
    // where a language needs it, so that no text is cut.

    // Sensor row.
    auto* sensorCaption = caption(tr("Тип датчика:"));
    sensorCaption->setMinimumWidth(DluX(this, 50));
    m_stSensorName = sunken(tr("Тип датчика"), 165);
    m_stSensorName->setObjectName(QStringLiteral("m_stSensorName"));
    m_btnChangeSensor = new QPushButton(tr("Изменить..."), this);
    m_btnChangeSensor->setObjectName(QStringLiteral("m_btnChangeSensor"));
    m_btnChangeSensor->setMinimumWidth(DluX(this, 51));

    // Parameter rows.
    m_edRangeLow = edit();
    m_edRangeLow->setObjectName(QStringLiteral("m_edRangeLow"));
    m_stRangeLowUnit = unit(tr("мА"), 20);
    m_stRangeLowUnit->setObjectName(QStringLiteral("m_stRangeLowUnit"));
    m_edRangeHigh = edit();
    m_edRangeHigh->setObjectName(QStringLiteral("m_edRangeHigh"));
    m_stRangeHighUnit = unit(tr("мА"), 20);
    m_stRangeHighUnit->setObjectName(QStringLiteral("m_stRangeHighUnit"));
    m_edDacAlarm = edit();
    m_edDacAlarm->setObjectName(QStringLiteral("m_edDacAlarm"));
    m_cbDacMode = new QComboBox(this);
    m_cbDacMode->setObjectName(QStringLiteral("m_cbDacMode"));
    m_cbDacMode->setFixedWidth(DluX(this, 107));
    m_cbColdJunction = new QComboBox(this);
    m_cbColdJunction->setObjectName(QStringLiteral("m_cbColdJunction"));
    m_cbColdJunction->setFixedWidth(DluX(this, 70));
    m_cbColdJunction->addItem(ParamRules::ColdJunctionText(0));
    m_cbColdJunction->addItem(ParamRules::ColdJunctionText(1));
    m_edFilterBand = edit();
    m_edFilterBand->setObjectName(QStringLiteral("m_edFilterBand"));
    m_stFilterBandUnit = unit(tr("мА"), 20);
    m_stFilterBandUnit->setObjectName(QStringLiteral("m_stFilterBandUnit"));
    m_edLpfTime = edit();
    m_edLpfTime->setObjectName(QStringLiteral("m_edLpfTime"));

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(DluX(this, 3));
    grid->setVerticalSpacing(DluY(this, 6));

    auto* rangeCaption = caption(tr("Границы преобразования:"));
    auto* alarmCaption = caption(tr("Значение выхода ЦАП при аварии:"));
    auto* modeCaption = caption(tr("Режим работы ЦАП:"));
    auto* junctionCaption = caption(tr("Холодный спай:"));
    auto* bandCaption = caption(tr("Полоса пикового фильтра:"));
    auto* lpfCaption = caption(tr("Постоянная времени НЧ-фильтра:"));
    grid->setColumnMinimumWidth(0, DluX(this, 125));
    grid->addWidget(rangeCaption, 0, 0);
    grid->addWidget(m_edRangeLow, 0, 1);
    grid->addWidget(m_stRangeLowUnit, 0, 2);
    grid->addWidget(m_edRangeHigh, 0, 3);
    grid->addWidget(m_stRangeHighUnit, 0, 4);
    grid->addWidget(alarmCaption, 1, 0);
    grid->addWidget(m_edDacAlarm, 1, 1);
    grid->addWidget(unit(tr("мА"), 20), 1, 2);
    grid->addWidget(modeCaption, 2, 0);
    grid->addWidget(m_cbDacMode, 2, 1, 1, 4, Qt::AlignLeft);
    grid->addWidget(junctionCaption, 3, 0);
    grid->addWidget(m_cbColdJunction, 3, 1, 1, 4, Qt::AlignLeft);
    grid->addWidget(bandCaption, 4, 0);
    grid->addWidget(m_edFilterBand, 4, 1);
    grid->addWidget(m_stFilterBandUnit, 4, 2);
    grid->addWidget(lpfCaption, 5, 0);
    grid->addWidget(m_edLpfTime, 5, 1);
    grid->addWidget(unit(tr("сек."), 20), 5, 2);
    grid->setColumnStretch(5, 1);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    // Calibration row: its parts keep their places while hidden.
    m_stCalCaption = caption(tr("Калибровки ЦАП:"));
    m_stCalCaption->setObjectName(QStringLiteral("m_stCalCaption"));
    m_stCalCaption->setMinimumWidth(DluX(this, 64));
    m_stCalLow = sunken(QStringLiteral("0.0"), 41);
    m_stCalLow->setObjectName(QStringLiteral("m_stCalLow"));
    m_stCalLowUnit = unit(tr("мА"), 16);
    m_stCalLowUnit->setObjectName(QStringLiteral("m_stCalLowUnit"));
    m_stCalHigh = sunken(QStringLiteral("0.0"), 41);
    m_stCalHigh->setObjectName(QStringLiteral("m_stCalHigh"));
    m_stCalHighUnit = unit(tr("мА"), 16);
    m_stCalHighUnit->setObjectName(QStringLiteral("m_stCalHighUnit"));
    m_btnCalibrDac = new QPushButton(tr("Калибровка ЦАП..."), this);
    m_btnCalibrDac->setObjectName(QStringLiteral("m_btnCalibrDac"));
    m_btnCalibrDac->setMinimumWidth(DluX(this, 77));
    for (QWidget* w : std::initializer_list<QWidget*>{m_stCalCaption, m_stCalLow, m_stCalLowUnit,
                                                      m_stCalHigh, m_stCalHighUnit}) {
        QSizePolicy p = w->sizePolicy();
        p.setRetainSizeWhenHidden(true);
        w->setSizePolicy(p);
    }

    auto* sensorRow = new QHBoxLayout;
    sensorRow->setSpacing(DluX(this, 3));
    sensorRow->addWidget(sensorCaption);
    sensorRow->addWidget(m_stSensorName);
    sensorRow->addWidget(m_btnChangeSensor);
    sensorRow->addStretch();

    auto* calRow = new QHBoxLayout;
    calRow->setSpacing(DluX(this, 3));
    calRow->addWidget(m_stCalCaption);
    calRow->addWidget(m_stCalLow);
    calRow->addWidget(m_stCalLowUnit);
    calRow->addWidget(m_stCalHigh);
    calRow->addWidget(m_stCalHighUnit);
    calRow->addWidget(m_btnCalibrDac);
    calRow->addStretch();

    // Files and what a write would change, in the corner the short rows leave free.
    m_stChanges = caption(CChangeMarks::CountText(0));
    m_stChanges->setObjectName(QStringLiteral("m_stChanges"));
    // Room for a two-digit count, so that the line is never cut; the corner
    // has that much to spare beside the short rows.
    m_stChanges->setMinimumWidth(
        m_stChanges->fontMetrics().horizontalAdvance(CChangeMarks::CountText(88)));
    m_stChanges->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_btnFile = new QPushButton(tr("Файл"), this);
    m_btnFile->setObjectName(QStringLiteral("m_btnFile"));
    m_btnFile->setMinimumWidth(DluX(this, 51));
    auto* fileMenu = new QMenu(m_btnFile);
    m_actOpen = fileMenu->addAction(tr("Открыть..."));
    m_actOpen->setObjectName(QStringLiteral("m_actOpen"));
    m_actSave = fileMenu->addAction(tr("Сохранить..."));
    m_actSave->setObjectName(QStringLiteral("m_actSave"));
    fileMenu->addSeparator();
    m_actHistory = fileMenu->addAction(tr("История..."));
    m_actHistory->setObjectName(QStringLiteral("m_actHistory"));
    fileMenu->addSeparator();
    m_actRecord = fileMenu->addAction(tr("Протокол настройки..."));
    m_actRecord->setObjectName(QStringLiteral("m_actRecord"));
    m_btnFile->setMenu(fileMenu);
    grid->addWidget(m_stChanges, 4, 3, 1, 3);
    grid->addWidget(m_btnFile, 5, 3, 1, 3, Qt::AlignRight);

    m_Marks = std::make_unique<CChangeMarks>(m_App, m_stChanges, m_cbColdJunction);
    m_Marks->Add(PageValue::Sensor, sensorCaption, {m_stSensorName});
    m_Marks->Add(PageValue::RangeLow, rangeCaption, {m_edRangeLow});
    m_Marks->Add(PageValue::RangeHigh, rangeCaption, {m_edRangeHigh});
    m_Marks->Add(PageValue::DacAlarm, alarmCaption, {m_edDacAlarm});
    m_Marks->Add(PageValue::DacMode, modeCaption, {m_cbDacMode});
    m_Marks->Add(PageValue::ColdJunction, junctionCaption, {m_cbColdJunction});
    m_Marks->Add(PageValue::FilterBand, bandCaption, {m_edFilterBand});
    m_Marks->Add(PageValue::LpfTime, lpfCaption, {m_edLpfTime});
    // The button stays visible when the calibration row is hidden.
    m_Marks->Add(PageValue::DacCalLow, m_stCalCaption, {m_stCalLow, m_btnCalibrDac});
    m_Marks->Add(PageValue::DacCalHigh, m_stCalCaption, {m_stCalHigh, m_btnCalibrDac});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(DluX(this, 7), DluY(this, 7), DluX(this, 7), DluY(this, 6));
    layout->setSpacing(DluY(this, 6));
    layout->addLayout(sensorRow);
    layout->addLayout(grid);
    layout->addWidget(line);
    layout->addLayout(calRow);
    layout->addStretch();

    setTabOrder(m_edRangeLow, m_edRangeHigh);
    setTabOrder(m_edRangeHigh, m_edDacAlarm);
    setTabOrder(m_edDacAlarm, m_cbDacMode);
    setTabOrder(m_cbDacMode, m_cbColdJunction);
    setTabOrder(m_cbColdJunction, m_edFilterBand);
    setTabOrder(m_edFilterBand, m_edLpfTime);
    setTabOrder(m_edLpfTime, m_btnChangeSensor);
    setTabOrder(m_btnChangeSensor, m_btnCalibrDac);
    setTabOrder(m_btnCalibrDac, m_btnFile);
}

void CPage2::FillDacModeList()
{
    const CParamDravo& image = m_App.m_ParamWork;
    m_cbDacMode->clear();
    for (int code : ParamRules::OfferedDacModes(image.DacModeMin(), image.DacModeMax()))
        m_cbDacMode->addItem(ParamRules::DacModeText(code));
}

void CPage2::ShowCalibration()
{
    const bool set = !CParamDravo::IsUnsetFloat(std::bit_cast<quint32>(m_CalLow)) &&
                     !CParamDravo::IsUnsetFloat(std::bit_cast<quint32>(m_CalHigh));
    for (QWidget* w : std::initializer_list<QWidget*>{m_stCalLow, m_stCalHigh, m_stCalLowUnit,
                                                      m_stCalHighUnit, m_stCalCaption})
        w->setVisible(set);
}

void CPage2::LoadData()
{
    const CParamDravo& image = m_App.m_ParamWork;
    const QList<int> modes = ParamRules::OfferedDacModes(image.DacModeMin(), image.DacModeMax());

    m_RangeLow = image.RangeLow();
    m_RangeHigh = image.RangeHigh();
    m_DacAlarm = image.DacAlarm();
    m_FilterBand = image.PeakFilterBand();
    m_LpfTime = image.LpfTimeConst();
    m_CalLow = image.DacCalLow();
    m_CalHigh = image.DacCalHigh();
    m_DacModeIndex = ParamRules::DacModePosition(modes, image.EffectiveDacMode());
    m_ColdJunctionIndex = ParamRules::ColdJunctionPosition(image.ColdJunction());

    ShowCalibration();

    // A sensor that is not in the catalog shows the image's values with an
    // empty name and unit; choosing a sensor is the way forward.
    const tagSTSENSORS* rec = m_App.CurrentSensor();
    m_SensorName = rec ? rec->Name : QString();
    m_SensorUnit = rec ? rec->Unit : QString();
    m_OutUnit = m_App.UnitOfMode(image.DacMode());

    // An unset calibration value has no text; the row is hidden then.
    const auto calText = [](float v) {
        return CParamDravo::IsUnsetFloat(std::bit_cast<quint32>(v)) ? QString() : FloatText(v);
    };
    m_edRangeLow->setText(FloatText(m_RangeLow));
    m_edRangeHigh->setText(FloatText(m_RangeHigh));
    m_edDacAlarm->setText(FloatText(m_DacAlarm));
    m_cbDacMode->setCurrentIndex(m_DacModeIndex < m_cbDacMode->count() ? m_DacModeIndex : -1);
    m_edFilterBand->setText(FloatText(m_FilterBand));
    m_edLpfTime->setText(FloatText(m_LpfTime));
    m_stCalLow->setText(calText(m_CalLow));
    m_stCalHigh->setText(calText(m_CalHigh));
    m_cbColdJunction->setCurrentIndex(m_ColdJunctionIndex);
    m_stRangeLowUnit->setText(m_SensorUnit);
    m_stRangeHighUnit->setText(m_SensorUnit);
    m_stFilterBandUnit->setText(m_SensorUnit);
    m_stCalLowUnit->setText(m_OutUnit);
    m_stCalHighUnit->setText(m_OutUnit);
    m_stSensorName->setText(m_SensorName);
    ShowHints();
    ShowChanges();
}

void CPage2::ShowHints()
{
    const tagSTSENSORS* rec = m_App.CurrentSensor();
    const QString limits = ParamRules::RangeLimitsHint(rec);
    m_Marks->SetHint(m_edRangeLow, limits);
    m_Marks->SetHint(m_edRangeHigh, limits);
    m_Marks->SetHint(m_edDacAlarm, ParamRules::DacAlarmHint(m_OutUnit));
    m_Marks->SetHint(m_edLpfTime, ParamRules::LpfTimeHint());
    ShowBandHint();
}

void CPage2::ShowBandHint()
{
    // The band's bounds follow the limits as they are typed.
    float low = m_RangeLow, high = m_RangeHigh;
    ParseFloatText(m_edRangeLow->text(), low);
    ParseFloatText(m_edRangeHigh->text(), high);
    m_Marks->SetHint(m_edFilterBand, ParamRules::FilterBandHint(low, high, m_SensorUnit));
}

bool CPage2::SaveData()
{
    CParamDravo& image = m_App.m_ParamWork;
    const QList<int> modes = ParamRules::OfferedDacModes(image.DacModeMin(), image.DacModeMax());

    // A field the user left as it was shown keeps the image's exact bytes:
    // Read and then Write must send back what was read.
    bool edited[std::size(kNumberFields)] = {};
    for (std::size_t i = 0; i < std::size(kNumberFields); ++i) {
        const NumberField& f = kNumberFields[i];
        if (!ReadEditedFloatField(this->*f.edit, image.Float(f.offset), this->*f.value, edited[i],
                                  m_Reporter))
            return false;
    }
    m_DacModeIndex = m_cbDacMode->currentIndex();
    // The calibration labels only show the image's values; the dialog sets them.
    m_CalLow = image.DacCalLow();
    m_CalHigh = image.DacCalHigh();
    m_ColdJunctionIndex = m_cbColdJunction->currentIndex();

    for (std::size_t i = 0; i < std::size(kNumberFields); ++i) {
        if (edited[i])
            image.SetFloat(kNumberFields[i].offset, this->*kNumberFields[i].value);
    }
    const int code = ParamRules::DacModeFromPosition(modes, m_DacModeIndex);
    if (code >= 0)
        image.SetDacMode(quint8(code));
    if (m_ColdJunctionIndex >= 0)
        image.SetColdJunction(quint8(m_ColdJunctionIndex));
    return true;
}

CParamDravo CPage2::PageImage(QList<PageValue>& unreadable) const
{
    CParamDravo image = m_App.m_ParamWork;
    for (const NumberField& f : kNumberFields) {
        const QString text = (this->*f.edit)->text();
        float value = 0.0f;
        if (text == FloatText(image.Float(f.offset)))
            continue;
        if (ParseFloatText(text, value))
            image.SetFloat(f.offset, value);
        else
            unreadable << f.shown;
    }
    const QList<int> modes = ParamRules::OfferedDacModes(image.DacModeMin(), image.DacModeMax());
    const int code = ParamRules::DacModeFromPosition(modes, m_cbDacMode->currentIndex());
    if (code >= 0)
        image.SetDacMode(quint8(code));
    if (m_cbColdJunction->currentIndex() >= 0)
        image.SetColdJunction(quint8(m_cbColdJunction->currentIndex()));
    return image;
}

int CPage2::ShowChanges()
{
    // Also called while the layout is being built.
    if (!m_Marks)
        return 0;
    QList<PageValue> unreadable;
    const CParamDravo image = PageImage(unreadable);
    m_ChangedCount = m_Marks->Show(image, unreadable);
    return m_ChangedCount;
}

bool CPage2::CheckParams()
{
    // A value that is not a number (an erased cell) shows as an empty field,
    // which the save keeps as it is; it must not reach the converter.
    const std::pair<CMyEdit*, float> numbers[] = {
        {m_edRangeLow, m_RangeLow},     {m_edRangeHigh, m_RangeHigh}, {m_edDacAlarm, m_DacAlarm},
        {m_edFilterBand, m_FilterBand}, {m_edLpfTime, m_LpfTime},
    };
    for (const auto& [edit, value] : numbers) {
        if (!std::isfinite(value)) {
            m_Reporter.Report(QString(), NotANumberText(), CReporter::Kind::Plain);
            FocusAndSelect(edit);
            return false;
        }
    }

    // A mode that came with a file, a copy or a template may be one that this
    // converter does not permit; the converter's own mode is left to it.
    const CParamDravo& work = m_App.m_ParamWork;
    if (!ParamRules::DacModeAllowed(work, m_App.m_ParamDevice)) {
        m_Reporter.Report(QString(), ParamRules::DacModeNotPermittedText(work.EffectiveDacMode()),
                          CReporter::Kind::Warning);
        FocusField(ParamRules::ParamField::DacMode);
        return false;
    }

    ParamRules::ParamValues values;
    values.RangeLow = m_RangeLow;
    values.RangeHigh = m_RangeHigh;
    values.DacAlarm = m_DacAlarm;
    values.FilterBand = m_FilterBand;
    values.LpfTime = m_LpfTime;
    values.DacMode = m_App.m_ParamWork.EffectiveDacMode();
    values.HasDacCalibration =
        !CParamDravo::IsUnsetFloat(m_CalLow) && !CParamDravo::IsUnsetFloat(m_CalHigh);
    values.DacCalLow = m_CalLow;
    values.DacCalHigh = m_CalHigh;
    const ParamRules::ParamCheckResult r = ParamRules::CheckParams(values, m_App.CurrentSensor());
    if (r.check == ParamRules::ParamCheck::Ok)
        return true;
    m_Reporter.Report(QString(), r.text, CReporter::Kind::Warning);
    if (r.ClearBand()) {
        m_FilterBand = 0.0f;
        m_App.m_ParamWork.SetPeakFilterBand(0.0f);
        m_edFilterBand->setText(QStringLiteral("0"));
        return true;
    }
    FocusField(r.focus);
    return false;
}

void CPage2::FocusField(ParamRules::ParamField field)
{
    switch (field) {
    case ParamRules::ParamField::Sensor:
        m_btnChangeSensor->setFocus(Qt::OtherFocusReason);
        break;
    case ParamRules::ParamField::DacMode:
        m_cbDacMode->setFocus(Qt::OtherFocusReason);
        break;
    case ParamRules::ParamField::RangeLow:
        m_edRangeLow->setFocus(Qt::OtherFocusReason);
        break;
    case ParamRules::ParamField::RangeHigh:
        m_edRangeHigh->setFocus(Qt::OtherFocusReason);
        break;
    case ParamRules::ParamField::DacAlarm:
        m_edDacAlarm->setFocus(Qt::OtherFocusReason);
        break;
    case ParamRules::ParamField::FilterBand:
        m_edFilterBand->setFocus(Qt::OtherFocusReason);
        break;
    case ParamRules::ParamField::LpfTime:
        m_edLpfTime->setFocus(Qt::OtherFocusReason);
        break;
    case ParamRules::ParamField::DacCalibration:
        m_btnCalibrDac->setFocus(Qt::OtherFocusReason);
        break;
    case ParamRules::ParamField::None:
        break;
    }
}

void CPage2::OnChangeSensor()
{
    // The image keeps the values of the last successful save either way.
    SaveData();
    CDlgChangeSensor dlg(m_App, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    CProgressDlg progress(this);
    const TemplateTarget target{m_App.m_ParamWork, m_App.m_ParamDevice};
    const CResult loaded =
        LoadSensorTemplate(dlg.m_nSensor, m_App.m_Sensors, m_App.m_ProgramDir, target, &progress);
    if (!loaded) {
        // Where the file was looked for and what to do, below the message.
        const QString advice =
            TemplateFailureAdvice(loaded, dlg.m_nSensor, m_App.m_Sensors, m_App.m_ProgramDir);
        if (advice.isEmpty())
            loaded.ShowTo(m_Reporter);
        else
            m_Reporter.ReportDetailed(QString(), loaded.Message(), advice, loaded.Kind());
        return;
    }
    m_App.DeriveSensorIndex();
    FillDacModeList();
    LoadData();
}

void CPage2::OnCalibrDAC()
{
    // The dialog reads the mode and limits from the image: put the edits there first.
    SaveData();
    CDlgCalibrDAC dlg(m_App, m_Reporter, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    m_App.m_ParamWork.SetDacCalLow(dlg.m_CalLow);
    m_App.m_ParamWork.SetDacCalHigh(dlg.m_CalHigh);
    LoadData();
}

void CPage2::OnSelEndOkDacMode()
{
    // Either the new mode reaches the image, or the image's values come back.
    SaveData();
    LoadData();
}

void CPage2::OnOpenFile()
{
    const QString path = ImageFileDialogs::AskOpenPath(this);
    if (!path.isEmpty())
        OpenImageFile(path);
}

bool CPage2::OpenImageFile(const QString& path)
{
    CParamDravo image;
    if (const CResult read = ReadWholeImageFile(path, image); !read) {
        read.ShowTo(m_Reporter);
        return false;
    }
    return OpenImage(image, path);
}

bool CPage2::OpenImage(CParamDravo image, const QString& name)
{
    // As a template load: the converter's own bytes stay the converter's.
    MergeDeviceData(image, m_App.m_ParamDevice);
    if (FindSensor(m_App.m_Sensors, image) < 0) {
        m_Reporter.Report(QString(),
                          tr("В файле %1 датчик, которого нет в каталоге (класс %2, "
                             "тип %3). Файл не загружен.")
                              .arg(name, QString::number(image.SensorClass()),
                                   QString::number(image.SensorType())),
                          CReporter::Kind::Error);
        return false;
    }
    m_App.m_ParamWork = image;
    m_App.DeriveSensorIndex();
    FillDacModeList();
    LoadData();
    return true;
}

void CPage2::OnSaveFile()
{
    // What is saved is what the page shows: an unreadable number stops here.
    if (!SaveData())
        return;
    const QString path = ImageFileDialogs::AskSavePath(this, m_SensorName);
    if (!path.isEmpty())
        SaveImageFile(path);
}

bool CPage2::SaveImageFile(const QString& path)
{
    const CResult written = WriteImageFile(path, m_App.m_ParamWork);
    written.ShowTo(m_Reporter);
    return written.Ok();
}

void CPage2::OnHistory()
{
    // The converter that was read, whatever the page holds by now; its
    // copies from every station of the store in use, asked off this thread:
    // the dialog is up at once and says it waits. A database that does not
    // answer (the wait is bounded by its connect time-out) leaves the copies
    // of this station, and says so.
    const std::shared_ptr<const IStore> store = m_App.Store();
    QList<PageValue> unreadable;
    CDlgHistory dlg(m_App, PageImage(unreadable), this);
    if (store) {
        const QString unit = UnitFingerprint(m_App.m_ParamDevice);
        Background::Run(
            &dlg, [store, unit] { return store->History(unit); },
            [this, &dlg](const CResultOf<QList<IStore::Copy>>& history) {
                dlg.ShowCopies(history.Value());
                history.ShowTo(m_Reporter);
            });
    } else {
        dlg.ShowCopies({});
    }
    if (dlg.exec() == QDialog::Accepted)
        OpenImage(dlg.m_Selected, dlg.m_SelectedName);
}

void CPage2::OnRecord()
{
    // What the page shows, as "Сохранить..." takes it: an unreadable number stops here.
    if (!SaveData())
        return;
    RecordContent content;
    content.image = m_App.m_ParamWork;
    content.sensors = m_App.m_Sensors;
    content.origin = RecordContent::Origin::Page;
    if (m_Read && !m_Read->port.isEmpty()) {
        content.versionsKnown = true;
        content.deviceVersion = m_Read->deviceVersion;
        content.loaderVersion = m_Read->loaderVersion;
        content.port = m_Read->port;
    }
    content.StampHere();
    CDlgRecordPreview dlg(std::move(content), m_Reporter, this);
    dlg.exec();
}

void CPage2::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Each time the host shows the page (not a restore of its window).
    if (event->spontaneous())
        return;
    SaveData();
    FillDacModeList();
    LoadData();
}

void CPage2::keyPressEvent(QKeyEvent* event)
{
    if (!HandlePageKey(this, event))
        QWidget::keyPressEvent(event);
}
