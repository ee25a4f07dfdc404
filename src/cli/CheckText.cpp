#include "CheckText.h"

#include "model/ParamDravo.h"

namespace CheckText {

QString ForCommand(const ParamRules::ParamCheckResult& check, const CParamDravo& image)
{
    QString text = check.text;
    if (check.check == ParamRules::ParamCheck::DacCalibration)
        text.replace(ParamRules::DacCalibrationButtonRemedy(),
                     ParamRules::DacCalibrationFieldsRemedy(image.DacMode()));
    return text;
}

} // namespace CheckText
