#pragma once

#include <QList>
#include <QString>

#include "SensorCatalog.h"

class CParamDravo;

// The rules the parameters page and dravo-cli share, so that the window and
// the terminal can never disagree about what may be written to a converter.
namespace ParamRules {

// The limits the checks hold numbers to.
inline constexpr float kLpfTimeMax = 320.0f;   // seconds
inline constexpr float kDacAlarmMax = 24.0f;   // in the mode's unit
inline constexpr float kBandMinShare = 0.001f; // of the conversion span: less disables the filter

// ---- DAC mode list --------------------------------------------------------

// Text of the mode list entry of a DAC mode code; empty for 4 and for codes
// that have no entry.
QString DacModeText(int code);
// The same entry as the source has it, in every language: for what scripts read.
QString DacModeSourceText(int code);
// "5 (Ток 4 - 20 мА)": the code with its entry; the bare code when it has none.
QString DacModeLabel(int code);
// Whether any converter may offer `code` (0..6 but 4): a code outside can be
// refused before a converter is read.
bool DacModeExists(int code);

// The codes of {0, 1, 2, 3, 5, 6} between min and max, ascending: the entries
// of the mode list. Empty when min is above max. Mode 4 is never offered.
QList<int> OfferedDacModes(quint8 min, quint8 max);

// Load direction: position of `mode` (a value above 6 counts as 6) in the
// list, -1 when the list does not offer it (always for 4).
int DacModePosition(const QList<int>& modes, int mode);

// Save direction: the code at `position`; -1 for no selection or a position
// outside the list, meaning that DacMode stays as it is.
int DacModeFromPosition(const QList<int>& modes, int position);

// The converter does not permit `mode`: the message, with the modes it offers.
// The window's warning for a DAC mode that the converter does not permit.
QString DacModeNotPermittedText(int mode);
QString DacModeRefusedText(int mode, const QList<int>& offered);

// Whether `image` may run in its DAC mode on the converter whose stored
// image is `converter`: a mode that converter offers (its own bytes 140/141),
// or the mode it holds now, which is left to it whatever its range says.
bool DacModeAllowed(const CParamDravo& image, const CParamDravo& converter);

// Cold junction: list position 0 for a byte 0, 1 for any other value.
int ColdJunctionPosition(quint8 value);
// The list entry of a cold junction byte ("Не учитывать", "Учитывать").
QString ColdJunctionText(quint8 value);
QString ColdJunctionSourceText(quint8 value);
// "1 (Учитывать)": the byte with its entry.
QString ColdJunctionLabel(quint8 value);

// ---- CheckParams ----------------------------------------------------------

// The values that the checks look at, as the page holds them after a save:
// each float from the field of the catalogue (ImageFields) whose input it is.
struct ParamValues
{
    float RangeLow = 0.0f;
    float RangeHigh = 0.0f;
    float DacAlarm = 0.0f;
    float FilterBand = 0.0f;
    float LpfTime = 0.0f;
    // The calibration must fit the mode the converter will run in; an absent
    // one is not looked at.
    int DacMode = 5;
    bool HasDacCalibration = false;
    float DacCalLow = 0.0f;
    float DacCalHigh = 0.0f;
};

ParamValues ParamValuesOf(const CParamDravo& image);

// The check that decided, in the order the checks run.
enum class ParamCheck
{
    DacMode,       // a DAC mode that the converter does not offer
    UnknownSensor, // the image's sensor is not in the catalog: nothing can be checked
    RangeLow,
    RangeHigh,
    LpfTime,
    DacAlarm,
    DacCalibration, // present, but outside the bounds of the DAC mode
    BandTooSmall,   // a warning: the band becomes 0 and the write goes on
    BandTooLarge,
    DemoData, // the demo's made-up sensor data, on its way into a real converter
    Ok,
};

// The field that gets the keyboard focus after a failed check (which one
// for which check is the catalogue's, ImageFields).
enum class ParamField
{
    None,
    Sensor,
    DacMode,
    RangeLow,
    RangeHigh,
    DacAlarm,
    FilterBand,
    LpfTime,
    DacCalibration // the button that opens the calibration dialog
};

struct ParamCheckResult
{
    ParamCheck check = ParamCheck::Ok;
    QString text;                        // empty for Ok
    ParamField focus = ParamField::None; // None for Ok and BandTooSmall
    // True when the write may go on (Ok, or the band warning).
    bool Passed() const { return check == ParamCheck::Ok || check == ParamCheck::BandTooSmall; }
    // The band must be set to 0 before the write.
    bool ClearBand() const { return check == ParamCheck::BandTooSmall; }
};

// Runs the checks in their order and stops at the first that fails. `rec` is
// the current sensor's catalog record, nullptr when the image's sensor is not
// in the catalog. All bounds are inclusive. A value that is not finite fails
// the check of its own field (a band that is not finite counts as too large).
ParamCheckResult CheckParams(const ParamValues& values, const tagSTSENSORS* rec);

// The one decision whether `image` may be written into the converter whose
// stored image is `converter` (as read from it, never a mix of two units):
// its DAC mode allowed there, then CheckParams on the image's own values,
// the calibration against the mode included. Every writer runs it last,
// right before the first block; a page or a command may check earlier for
// its own message and focus.
ParamCheckResult CheckForConverter(const CParamDravo& image, const CParamDravo& converter,
                                   const SensorCatalog& sensors);

// The checks of CheckParams that need no sensor and no converter: a value
// outside them is refused wherever it is written.
bool LpfTimeAllowed(float seconds);
bool DacAlarmAllowed(float milliamps);

// A band above 0 but below a thousandth of the conversion span: the write
// sets it to 0 (the filter is switched off), after a warning.
bool BandTooSmall(float band, float rangeLow, float rangeHigh);

// The message texts, for callers that report them in their own way.
QString RangeLimitsText(float limitLow, float limitHigh);
QString LpfTimeText();
QString DacAlarmText();
// `low`: the lower calibration value is the one outside [min, max].
QString DacCalibrationText(bool low, float min, float max);
// What that message tells the window's user to do: the calibration button.
QString DacCalibrationButtonRemedy();
// The same for a command line: the two fields, with their bounds in `dacMode`.
QString DacCalibrationFieldsRemedy(int dacMode);
QString BandTooSmallText();
QString BandTooLargeText();
QString UnknownSensorText();

// ---- DAC calibration ------------------------------------------------------

// Nominal output range of a DAC mode, its unit as the calibration dialog
// shows it, and the permitted calibration values: 10 % of the span around
// each nominal end, computed in single precision so that a typed bound (2.4,
// 21.6 for 4-20 mA) compares equal to the bound.
struct DacCalibrationBounds
{
    float OutLow = 0.0f;
    float OutHigh = 0.0f;
    QString OutUnit;
    float CalLowMin = 0.0f;
    float CalLowMax = 0.0f;
    float CalHighMin = 0.0f;
    float CalHighMax = 0.0f;
};

// Mode 4 counts as 4-20 mA like 5; a mode above 6 counts as 6.
DacCalibrationBounds CalibrationBounds(int dacMode);

// The values the calibration dialog starts from: the image's, or both nominal
// ends when either of them is unset.
void ProposeCalibration(const CParamDravo& image, const DacCalibrationBounds& bounds, float& calLow,
                        float& calHigh);

// True when value lies within min..max (inclusive, compared as 32-bit floats);
// a value that is not finite never does.
bool CalibrationInRange(float value, float min, float max);
QString CalibrationRangeText(float min, float max);

// What a number field accepts, for its tooltip, so that the allowed values are
// known before a check fails. `unit` may be empty.
QString AllowedRangeHint(float min, float max, const QString& unit);
// The conversion limits of `rec` (none chosen: says to choose a sensor).
QString RangeLimitsHint(const tagSTSENSORS* rec);
QString LpfTimeHint();
QString DacAlarmHint(const QString& outUnit);
// The band is 0 (no filter) or between its smallest useful value and the
// conversion span.
QString FilterBandHint(float rangeLow, float rangeHigh, const QString& unit);

// Which of the two calibration values fails first: 0 none, 1 the low, 2 the high.
int CheckCalibration(float calLow, float calHigh, const DacCalibrationBounds& bounds);

} // namespace ParamRules
