#include "SetAssignments.h"

#include "CliContext.h"

#include "model/NumberText.h"
#include "model/ParamDravo.h"
#include "model/ParamRules.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace SetAssignments {
namespace {

using ImageFields::Field;
using ImageFields::Kind;

CResultOf<int> Refused(int status, const QString& message)
{
    return {status, CResult::Failed(message)};
}

bool Integral(const Field& f)
{
    return f.kind == Kind::Byte || f.kind == Kind::DacMode || f.kind == Kind::ModeBound ||
           f.kind == Kind::ColdJunction;
}

// The value refused before any converter or file is read, when no converter
// could take it; empty when it is left to the checks against the image.
// `status` is the one the same refusal has after a read.
QString RefusedEverywhere(const Field& field, double v, int& status)
{
    status = ExitCheck;
    if (field.allowed && !field.allowed(float(v)))
        return field.refused();
    if (field.kind == Kind::DacMode && !ParamRules::DacModeExists(int(v)))
        return ParamRules::DacModeRefusedText(int(v), ParamRules::OfferedDacModes(0, 255));
    if (field.kind == Kind::ColdJunction && v > 1) {
        status = ExitUsage;
        return QCoreApplication::translate("SetAssignments", "set: %1: %2 или %3")
            .arg(QLatin1String(field.key), ParamRules::ColdJunctionLabel(0),
                 ParamRules::ColdJunctionLabel(1));
    }
    return QString();
}

} // namespace

namespace {

// The first of a field's checks in the page's order (the order of ParamCheck).
ParamRules::ParamCheck FirstCheck(const Field& field)
{
    ParamRules::ParamCheck first = ParamRules::ParamCheck::Ok;
    for (ParamRules::ParamCheck c : field.checks)
        first = std::min(first, c);
    return first;
}

// A check that needs the converter's image: its sensor's limits, its span,
// its DAC modes. Only these can fail for a value that passed here.
bool NeedsImage(ParamRules::ParamCheck check)
{
    using C = ParamRules::ParamCheck;
    return check != C::LpfTime && check != C::DacAlarm && check != C::Ok;
}

} // namespace

CResultOf<int> Parse(const QStringList& items, QList<Assignment>& out)
{
    if (items.isEmpty())
        return Refused(ExitUsage,
                       QCoreApplication::translate("SetAssignments",
                                                   "set: не задано ни одного поля (ИМЯ=ЗНАЧЕНИЕ)"));
    struct Early
    {
        ParamRules::ParamCheck check;
        QString text;
    };
    QList<Early> early;
    for (const QString& item : items) {
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        if (eq <= 0)
            return Refused(ExitUsage, QCoreApplication::translate("SetAssignments",
                                                                  "set: ожидалось ИМЯ=ЗНАЧЕНИЕ: %1")
                                          .arg(item));
        const QString typed = item.left(eq);
        const QString text = item.mid(eq + 1);
        const Field* field = ImageFields::FindKey(typed);
        if (!field || !field->settable)
            return Refused(ExitUsage,
                           QCoreApplication::translate("SetAssignments",
                                                       "set: неизвестное поле %1 (поля: %2).")
                               .arg(typed, ImageFields::SettableKeys().join(QStringLiteral(", "))));
        // The field's own spelling in every message.
        const QString name = QLatin1String(field->key);
        double v = 0;
        // Nothing after "=" is no number to show after a colon.
        if (text.trimmed().isEmpty())
            return Refused(ExitUsage, QCoreApplication::translate("SetAssignments",
                                                                  "set: %1: не задано значение "
                                                                  "(%1=ЧИСЛО)")
                                          .arg(name));
        if (!NumberText::ParseStrictDouble(text, v))
            return Refused(ExitUsage,
                           QCoreApplication::translate("SetAssignments", "set: %1: не число: %2")
                               .arg(name, text));
        if (Integral(*field) && (v != std::floor(v) || v < 0 || v > 255))
            return Refused(ExitUsage, QCoreApplication::translate("SetAssignments",
                                                                  "set: %1: нужно целое число: %2")
                                          .arg(name, text));
        if (!Integral(*field) && !std::isfinite(float(v)))
            return Refused(ExitUsage,
                           QCoreApplication::translate("SetAssignments", "set: %1: не число: %2")
                               .arg(name, text));
        int status = ExitOk;
        if (const QString refused = RefusedEverywhere(*field, v, status); !refused.isEmpty()) {
            // A value that is no setting at all is the command's mistake.
            if (status != ExitCheck)
                return Refused(status, refused);
            early.append({FirstCheck(*field), refused});
        }
        out.append({field, v});
    }
    if (early.isEmpty())
        return {ExitOk};
    // The page's checks run in their order and the first that fails is the
    // one reported: refused here only where no earlier check, which needs the
    // converter's image, could fail for another value of the same command.
    const auto first = std::min_element(
        early.begin(), early.end(), [](const auto& a, const auto& b) { return a.check < b.check; });
    for (const Assignment& a : std::as_const(out)) {
        const ParamRules::ParamCheck c = FirstCheck(*a.field);
        if (c < first->check && NeedsImage(c))
            return {ExitOk};
    }
    return Refused(ExitCheck, first->text);
}

CResult Apply(const QList<Assignment>& items, CParamDravo& work, ParamRules::ParamCheck* failed)
{
    for (const Assignment& a : items) {
        if (a.field->kind != Kind::DacMode)
            continue;
        const QList<int> offered =
            ParamRules::OfferedDacModes(work.DacModeMin(), work.DacModeMax());
        if (!offered.contains(int(a.value))) {
            if (failed)
                *failed = ParamRules::ParamCheck::DacMode;
            return CResult::Failed(ParamRules::DacModeRefusedText(int(a.value), offered));
        }
        work.SetByte(a.field->offset, quint8(a.value));
    }
    const ParamRules::DacCalibrationBounds bounds = ParamRules::CalibrationBounds(work.DacMode());
    bool calibrationTouched = false;
    float calLow = 0, calHigh = 0;
    ParamRules::ProposeCalibration(work, bounds, calLow, calHigh);
    for (const Assignment& a : items) {
        switch (a.field->kind) {
        case Kind::Float:
            work.SetFloat(a.field->offset, float(a.value));
            break;
        case Kind::Byte:
        case Kind::ModeBound:
        case Kind::ColdJunction:
            work.SetByte(a.field->offset, quint8(a.value));
            break;
        case Kind::Calibration:
            calibrationTouched = true;
            (a.field->offset == CParamDravo::OffDacCalLow ? calLow : calHigh) = float(a.value);
            break;
        case Kind::DacMode:
            break;
        }
    }
    if (calibrationTouched) {
        const int bad = ParamRules::CheckCalibration(calLow, calHigh, bounds);
        if (bad != 0) {
            const Field& field =
                ImageFields::At(bad == 1 ? CParamDravo::OffDacCalLow : CParamDravo::OffDacCalHigh);
            const float min = bad == 1 ? bounds.CalLowMin : bounds.CalHighMin;
            const float max = bad == 1 ? bounds.CalLowMax : bounds.CalHighMax;
            work.SetDacCalLow(calLow);
            work.SetDacCalHigh(calHigh);
            if (failed)
                *failed = ParamRules::ParamCheck::DacCalibration;
            return CResult::Failed(QStringLiteral("%1: ").arg(QLatin1String(field.key)) +
                                   ParamRules::CalibrationRangeText(min, max));
        }
        work.SetDacCalLow(calLow);
        work.SetDacCalHigh(calHigh);
    }
    return CResult();
}

} // namespace SetAssignments
