#pragma once

#include "model/ImageDiff.h"
#include "model/ImageFields.h"
#include "model/ParamRules.h"

#include <QList>

class CChangeMarks;
class CDravoApp;
class CMyEdit;
class CParamDravo;
class CReporter;
class QBoxLayout;
class QComboBox;
class QGridLayout;
class QLabel;
class QWidget;

// The controls of the image's fields on the parameters page, built from the
// catalogue: a caption for each row and, for each field that has a place on
// the page, a number field, a list or a calibration value with its unit.
// They move the field's values between the working image and the page.
class CPageFields
{
public:
    struct Controls
    {
        const ImageFields::Field* field = nullptr;
        // A CMyEdit for a number, a QComboBox for a list, a QLabel for a
        // calibration value (the calibration dialog sets it).
        QWidget* value = nullptr;
        QLabel* unit = nullptr;    // nullptr when the field has no unit
        QLabel* caption = nullptr; // its row's, shared by the values of a row
    };

    CPageFields(const CDravoApp& app, QWidget* page);

    // Puts the parameter rows into `grid` (the captions in column 0, each
    // value with its unit in the next two columns) and the calibration's
    // caption and values into `calibration`.
    void Build(QGridLayout* grid, QBoxLayout* calibration);

    const QList<Controls>& All() const { return m_Controls; }
    // The number field of the field at `offset`; nullptr when it has none.
    CMyEdit* Edit(int offset) const;
    QComboBox* ModeList() const { return m_ModeList; }
    // The controls of the field that a check names; nullptr when none does.
    const Controls* Named(ParamRules::ParamField field) const;
    // The controls that Tab visits, in the page's order.
    QList<QWidget*> TabOrder() const;

    // The DAC mode list anew from the image's permitted mode range.
    void FillModeList(const CParamDravo& image);
    // Load exchange: the image's values and units into the controls.
    void Load(const CParamDravo& image);
    // Shows the calibration row only when both calibration values are set.
    void ShowCalibration(const CParamDravo& image);
    // Save exchange: the controls into `image`. False, with `image`
    // untouched, at the first number field that cannot be read, after its
    // message and with the focus in it. A number field whose text is still
    // the one shown keeps the image's exact bytes.
    bool Save(CParamDravo& image, CReporter& reporter) const;
    // The same without messages: a number field whose text is not a number
    // is listed in `unreadable` and keeps the image's value.
    CParamDravo PageImage(CParamDravo image, QList<ImageDiff::PageValue>& unreadable) const;
    // The number field of the first value of `image` that is not a number
    // (an erased cell, shown empty); nullptr when there is none.
    CMyEdit* NotANumber(const CParamDravo& image) const;
    // Each field's tooltip of what it accepts now, the limits as typed.
    void ShowHints(CChangeMarks& marks, const CParamDravo& image) const;

private:
    const CDravoApp& m_App;
    QWidget* m_Page;
    QList<Controls> m_Controls;
    QComboBox* m_ModeList = nullptr;
    QLabel* m_CalibrationCaption = nullptr;
};
