#pragma once

#include "ParamRules.h"
#include "SensorCatalog.h"

#include <QList>
#include <QString>
#include <QStringList>

class CParamDravo;

// The fields of the parameter image that the programs name, one row each.
// Whatever lists fields reads this table: the diff and the change marks, the
// parameters page (its controls, their exchange and focus), dravo-cli's
// set, show, diff, help and reports, the configuration record and the
// inputs of the checks. A new field is a row here and its accessor in
// CParamDravo.
namespace ImageFields {

// How a field's bytes are read.
enum class Kind
{
    Byte,         // an unsigned byte
    Float,        // a single-precision float, least significant byte first
    Calibration,  // a float of the DAC calibration pair, unset when erased
    DacMode,      // a DAC mode code, named by its list entry
    ModeBound,    // a bound of the modes the converter permits: a mode code
    ColdJunction, // the compensation, 0 or 1, named by its list entry
};

// The unit a field's value is given in.
enum class Unit
{
    None,
    Sensor, // the sensor's, from the catalog
    Output, // the DAC output's, from the DAC mode
    MilliAmp,
    Seconds,
};

// Who decides a field's bytes (MergeDeviceData, CopyTemplateData).
enum class Owner
{
    Device,   // the converter: every write keeps the converter's own
    Template, // a sensor template brings it; the user may edit it
    User,     // the user; a template load leaves it
};

// A text of the table, marked for translation in the context "ImageFields";
// the comment keeps apart the same words translated in another sense.
struct Text
{
    const char* source = nullptr;
    const char* comment = nullptr;
    QString Translated() const;
};

// Where the parameters page shows a field.
struct PagePlace
{
    enum class Section
    {
        None, // not on the page
        Parameters,
        Calibration, // the row under the line, set by the calibration dialog
    };
    Section section = Section::None;
    int row = 0;    // of the parameter grid
    int column = 0; // 1: beside the row's first value, under its caption
    // The controls' object names: m_ed<name> for a number, m_cb<name> for a
    // list, m_st<name> for a calibration value, and m_st<name>Unit.
    const char* name = nullptr;
    // The caption of the row, given by its first value.
    Text caption;
};

// What a field's hint (the tooltip of what it accepts) may need.
struct HintInputs
{
    const tagSTSENSORS* sensor = nullptr; // nullptr: not in the catalog
    QString outUnit;
    float rangeLow = 0.0f; // the limits as typed
    float rangeHigh = 0.0f;
};

struct Field
{
    const char* key; // as dravo-cli, JSON and CSV name it
    int offset;
    Kind kind;
    Unit unit = Unit::None;
    Owner owner = Owner::User;
    bool settable = false; // dravo-cli set may change it
    // The checks of ParamRules::CheckParams that decide for it, and where a
    // failed one puts the focus.
    QList<ParamRules::ParamCheck> checks;
    ParamRules::ParamField focus = ParamRules::ParamField::None;
    // The page's control of the field, as the checks name it.
    ParamRules::ParamField control = ParamRules::ParamField::None;
    // Where the checks take the field's value from.
    float ParamRules::ParamValues::*input = nullptr;
    // A value that no converter takes, refused wherever it is written.
    bool (*allowed)(float) = nullptr;
    QString (*refused)() = nullptr;
    QString (*hint)(const HintInputs&) = nullptr;
    PagePlace page;
    int recordRow = 0; // its place among the record's settings; 0: not there
    Text label;        // the field in words, as the record lists it

    int Size() const { return kind == Kind::Float || kind == Kind::Calibration ? 4 : 1; }
    bool OnPage() const { return page.section != PagePlace::Section::None; }
};

// Every field, in the order dravo-cli shows an image.
const QList<Field>& All();
// The field at `offset`; nullptr when none starts there.
const Field* Find(int offset);
// The same for a field that exists.
const Field& At(int offset);
// The field whose bytes include `byte`; nullptr for a byte of no field.
const Field* Containing(int byte);
// The field named `key`, in any case; nullptr for none.
const Field* FindKey(const QString& key);

// The fields on the parameters page, in its order: the grid row by row, then
// the calibration row.
QList<const Field*> OnPage();
// The fields that set may change, in the page's order (others after them).
QList<const Field*> Settable();
QStringList SettableKeys();
// The fields of the record, in its order.
QList<const Field*> InRecord();

// What stands for the sensor (its class and type together) where fields are
// listed: "Sensor".
QString SensorKey();
// The check in the terms of dravo-cli set: the keys of its fields
// ("DacCalLow/DacCalHigh"), the sensor's for an unknown sensor.
QString CheckKey(ParamRules::ParamCheck check);
// Where a failed check puts the focus.
ParamRules::ParamField FocusOf(ParamRules::ParamCheck check);

// The field's value as text: at most 6 significant digits for a float, or as
// many as it takes to tell it from `other` when both would read the same; an
// unset calibration reads "не задана", a DAC mode and the cold junction have
// their list entry after them.
QString ValueText(const Field& field, const CParamDravo& image, const CParamDravo& other);
// The field's unit in this image (empty when it has none, the value is
// unset or the sensor is not in the catalog).
QString UnitText(const Field& field, const CParamDravo& image, const SensorCatalog& sensors);
// A unit that needs no image ("мА", "сек."); empty for the others.
QString FixedUnitText(Unit unit);
// The list entry of a field that has one (a DAC mode, the cold junction) as
// the source has it, the same in every language; empty for the others.
QString EntrySourceText(const Field& field, const CParamDravo& image);

} // namespace ImageFields
