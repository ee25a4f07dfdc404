/*
 * Runs a modal edit of two floating-point calibration values, with the sensor's conversion limits
 * shown beside them. The constructor builds the controls, takes the bounds, units and proposed
 * values from the application's working image into members, and calls LoadData to show them. On
 * OK, accept calls SaveData, which sends each editable field through ReadCalibration; a refusal
 * keeps the dialog open. The texts and the m_Shown values have to change together, because reading
 * a field back depends on what it was loaded with.
 */
#include "DlgCalibrDAC.h"

#include "DataExchange.h"
#include "MyEdit.h"
#include "PlainText.h"
#include "app/DravoApp.h"
#include "model/ParamRules.h"
#include "model/Reporter.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

using namespace DataExchange;

// Only references to the application and the reporter are kept, so both must outlive the dialog.
// The working image is read once, here: a change made to it while the dialog is open does not
// reach the fields.
CDlgCalibrDAC::CDlgCalibrDAC(CDravoApp& app, CReporter& reporter, QWidget* parent)
    : QDialog(parent), m_App(app), m_Reporter(reporter)
{
    setWindowTitle(tr("Калибровка ЦАП"));

    m_btnCancel = new QPushButton(tr("Отмена"), this);
    m_btnCancel->setObjectName(QStringLiteral("m_btnCancel"));
    auto* calCaption = new QLabel(tr("Калибровки ЦАП:"), this);
    m_edCalLow = new CMyEdit(this);
    m_edCalLow->setObjectName(QStringLiteral("m_edCalLow"));
    m_stOutUnitLow = new QLabel(tr("мА"), this);
    m_stOutUnitLow->setObjectName(QStringLiteral("m_stOutUnitLow"));
    m_edCalHigh = new CMyEdit(this);
    m_edCalHigh->setObjectName(QStringLiteral("m_edCalHigh"));
    m_stOutUnitHigh = new QLabel(tr("мА"), this);
    m_stOutUnitHigh->setObjectName(QStringLiteral("m_stOutUnitHigh"));
    m_btnOk = new QPushButton(tr("OK"), this);
    m_btnOk->setObjectName(QStringLiteral("m_btnOk"));
    auto* rangeCaption = new QLabel(tr("Границы преобразования:"), this);
    m_edRangeLow = new QLineEdit(this);
    m_edRangeLow->setObjectName(QStringLiteral("m_edRangeLow"));
    m_stSensorUnitLow = new QLabel(tr("мА"), this);
    m_stSensorUnitLow->setObjectName(QStringLiteral("m_stSensorUnitLow"));
    m_edRangeHigh = new QLineEdit(this);
    m_edRangeHigh->setObjectName(QStringLiteral("m_edRangeHigh"));
    m_stSensorUnitHigh = new QLabel(tr("мА"), this);
    m_stSensorUnitHigh->setObjectName(QStringLiteral("m_stSensorUnitHigh"));

    m_edRangeLow->setReadOnly(true);
    m_edRangeHigh->setReadOnly(true);
    // The casts give the braced list one element type; with CMyEdit* and QLineEdit* mixed, the
    // loop could not deduce it and would not compile.
    for (QLineEdit* e : {static_cast<QLineEdit*>(m_edCalLow), static_cast<QLineEdit*>(m_edCalHigh),
                         m_edRangeLow, m_edRangeHigh})
        e->setFixedSize(DluX(this, 42), DluY(this, 13));
    for (QLabel* l : {m_stOutUnitLow, m_stOutUnitHigh, m_stSensorUnitLow, m_stSensorUnitHigh})
        l->setTextFormat(Qt::PlainText); // a unit from the catalog file, as it is
    for (QLabel* l : {m_stOutUnitLow, m_stOutUnitHigh, m_stSensorUnitLow, m_stSensorUnitHigh})
        l->setFixedWidth(DluX(this, 13));
    rangeCaption->setMinimumWidth(DluX(this, 89));
    for (QPushButton* b : {m_btnOk, m_btnCancel})
        b->setFixedSize(DluX(this, 50), DluY(this, 14));
    m_btnOk->setDefault(true);
    connect(m_btnOk, &QPushButton::clicked, this, &CDlgCalibrDAC::accept);
    connect(m_btnCancel, &QPushButton::clicked, this, &CDlgCalibrDAC::reject);

    // Rows as the template has them: the limits above, the calibrations
    // below, each unit right of its field; the buttons at the bottom.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(DluX(this, 3));
    grid->setVerticalSpacing(DluY(this, 8));
    grid->addWidget(rangeCaption, 0, 0);
    grid->addWidget(m_edRangeLow, 0, 1);
    grid->addWidget(m_stSensorUnitLow, 0, 2);
    grid->addWidget(m_edRangeHigh, 0, 3);
    grid->addWidget(m_stSensorUnitHigh, 0, 4);
    grid->addWidget(calCaption, 1, 0);
    grid->addWidget(m_edCalLow, 1, 1);
    grid->addWidget(m_stOutUnitLow, 1, 2);
    grid->addWidget(m_edCalHigh, 1, 3);
    grid->addWidget(m_stOutUnitHigh, 1, 4);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(DluX(this, 15));
    buttons->addStretch();
    buttons->addWidget(m_btnOk);
    buttons->addWidget(m_btnCancel);
    buttons->addStretch();

    // Constructed with the dialog as parent, so it becomes the dialog's layout. It takes over grid
    // and buttons, which were made without a parent, when they are added, so none of them is
    // deleted by hand.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(DluX(this, 5), DluY(this, 3), DluX(this, 3), DluY(this, 6));
    layout->setSpacing(DluY(this, 8));
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // The template's order: "Отмена" first, so it has the focus on opening.
    setTabOrder(m_btnCancel, m_edCalLow);
    // Each pair starts with the widget that ended the pair before. setTabOrder places the second
    // widget right after the first, so a control inserted in the chain needs both of its
    // neighbours' calls changed.
    setTabOrder(m_edCalLow, m_edCalHigh);
    setTabOrder(m_edCalHigh, m_btnOk);
    setTabOrder(m_btnOk, m_edRangeLow);
    setTabOrder(m_edRangeLow, m_edRangeHigh);

    // Values, bounds and units from the working image and the catalog.
    const CParamDravo& image = m_App.m_ParamWork;
    // The bounds depend on the image's effective DAC mode and must be known before the proposal,
    // which takes them as an argument.
    const ParamRules::DacCalibrationBounds bounds =
        ParamRules::CalibrationBounds(image.EffectiveDacMode());
    ParamRules::ProposeCalibration(image, bounds, m_CalLow, m_CalHigh);
    m_OutLow = bounds.OutLow;
    m_OutHigh = bounds.OutHigh;
    m_OutUnit = bounds.OutUnit;
    // The limits are copied into members because bounds ends with the constructor, while
    // ReadCalibration needs them on each press of OK.
    m_CalLowMin = bounds.CalLowMin;
    m_CalLowMax = bounds.CalLowMax;
    m_CalHighMin = bounds.CalHighMin;
    m_CalHighMax = bounds.CalHighMax;
    m_RangeLow = image.RangeLow();
    m_RangeHigh = image.RangeHigh();
    // A sensor missing from the catalog has no unit; the dialog works all the same.
    const tagSTSENSORS* rec = m_App.CurrentSensor();
    m_SensorUnit = rec ? rec->Unit : QString();
    // Must follow the assignments above: LoadData reads only members, and before this point they
    // still hold zeros and empty units.
    LoadData();

    // A focused push button in a dialog answers Enter itself, so Enter right after opening
    // cancels; OK acts as the default once the focus is in a field.
    m_btnCancel->setFocus();
    // Takes the larger of the two sizes in each direction, so longer captions widen the dialog
    // instead of being cut: a hint of 400x90 against a minimum of 380x110 gives 400x110.
    setFixedSize(sizeHint().expandedTo(QSize(DluX(this, 219), DluY(this, 66))));
}

void CDlgCalibrDAC::LoadData()
{
    // Set along with the texts below: ReadCalibration passes these on as the values the fields
    // were loaded with, and a stale one would belong to a text no longer shown.
    m_ShownCalLow = m_CalLow;
    m_ShownCalHigh = m_CalHigh;
    m_edCalLow->setText(FloatText(m_CalLow));
    m_edCalHigh->setText(FloatText(m_CalHigh));
    m_edRangeLow->setText(FloatText(m_RangeLow));
    m_edRangeHigh->setText(FloatText(m_RangeHigh));
    m_stSensorUnitLow->setText(m_SensorUnit);
    m_stSensorUnitHigh->setText(m_SensorUnit);
    m_stOutUnitLow->setText(m_OutUnit);
    m_stOutUnitHigh->setText(m_OutUnit);
    // The hint is made from the same minimum and maximum that ReadCalibration checks, so what the
    // user is told and what is accepted stay in step.
    m_edCalLow->setToolTip(
        PlainToolTip(ParamRules::AllowedRangeHint(m_CalLowMin, m_CalLowMax, m_OutUnit)));
    m_edCalHigh->setToolTip(
        PlainToolTip(ParamRules::AllowedRangeHint(m_CalHighMin, m_CalHighMax, m_OutUnit)));
}

// Reads one field into value and then checks value itself, so the member may already hold a number
// that is refused here. The caller should therefore take the members only from an accepted dialog.
bool CDlgCalibrDAC::ReadCalibration(CMyEdit* field, float shown, float& value, float min, float max)
{
    bool edited = false;
    if (!ReadEditedFloatField(field, shown, value, edited, m_Reporter))
        return false;
    // A value that is not a number shows as an empty field, which answers nothing.
    if (!std::isfinite(value) && !ReadFloatField(field, value, m_Reporter))
        return false;
    // This applies to a field left untouched too, so an out-of-range starting value also blocks
    // OK. With min 2.4 and max 5.6, a value of 5.7 falls through to the warning.
    if (ParamRules::CalibrationInRange(value, min, max))
        return true;
    m_Reporter.Report(QString(), ParamRules::CalibrationRangeText(min, max),
                      CReporter::Kind::Warning);
    // Comes after the report, so the user returns to the refused field with its text selected.
    FocusAndSelect(field);
    return false;
}

// When the low value is refused, the && leaves the high field unread and m_CalHigh as it was.
bool CDlgCalibrDAC::SaveData()
{
    // The conversion limits are shown for reference only and not read back.
    return ReadCalibration(m_edCalLow, m_ShownCalLow, m_CalLow, m_CalLowMin, m_CalLowMax) &&
           ReadCalibration(m_edCalHigh, m_ShownCalHigh, m_CalHigh, m_CalHighMin, m_CalHighMax);
}

// The base accept, which closes the dialog, is reached only when both values passed; otherwise the
// user can correct the field and press OK again.
void CDlgCalibrDAC::accept()
{
    if (SaveData())
        QDialog::accept();
}
