#pragma once

#include "model/ImageFields.h"
#include "model/ParamRules.h"
#include "model/Result.h"

#include <QList>
#include <QStringList>

class CParamDravo;

// The NAME=VALUE items of dravo-cli set, for the fields of the catalogue
// that set may change: read and checked as far as they can be without an
// image, then applied to one with the rules of the page and the calibration
// dialog.
namespace SetAssignments {

struct Assignment
{
    const ImageFields::Field* field;
    double value;
};

// Reads the items into `out`, each checked as far as it can be without an
// image, so that every refusal here comes before anything is read or sent.
// A refusal's value is the exit status that the same refusal has after a
// read (3 for a parameter check, 2 for a name or a number); ExitOk otherwise.
CResultOf<int> Parse(const QStringList& items, QList<Assignment>& out);

// Applies the items to `work`: the DAC mode first (the calibration's bounds
// depend on it), a mode that this converter does not offer refused, the
// calibration as a pair that must fit the mode. A refusal has status 3;
// `work` may then be changed in part. A calibration that does not fit is
// refused with every other item applied and the pair as given, so that the
// page's earlier checks can be run on `work` first; `failed` says which.
CResult Apply(const QList<Assignment>& items, CParamDravo& work,
              ParamRules::ParamCheck* failed = nullptr);

} // namespace SetAssignments
