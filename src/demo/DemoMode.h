#pragma once

#include "model/ParamDravo.h"

#include <QString>

// The demo converter inside the programs (dravo-configurator --demo,
// dravo-cli --demo): the simulator's converter behind a port of its own,
// demo:, with no pseudo-terminal, so that it serves every platform. Its image
// is kept between runs in the user's data folder; its sensor templates are the
// demo ones, in a folder of their own. While a demo runs, demo: is the only
// port the programs open: nothing from the demo ever reaches a real converter.
namespace DemoMode {

// "demo:": the demo converter's port.
QString PortName();

// Registers the demo port and makes it the only one that opens. `paced`:
// the converter keeps the time of the real 9600 baud line.
void Enable(bool paced);
// Registers nothing and lifts the restriction again (tests that run one
// command after another in one process).
void Disable();
// A demo runs in this process.
bool IsOn();

// Where the demo keeps what is its own: $XDG_DATA_HOME/dravo-configurator/demo
// (%LOCALAPPDATA%\dravo-configurator\demo on Windows).
QString Folder();
// The converter's image there, written after every block it stores.
QString ImagePath();
// The copies of the images read from it and written to it, apart from the
// real converters' copies.
QString BackupDir();
// The folder of the demo templates (ImgEEPROM/ in it) for a program in
// `programDir`: demo/ beside it (a build), else the installed one under
// share/dravo-configurator/demo; empty when there is neither.
QString DataDir(const QString& programDir);

// A fresh demo converter: the demo template of sensor 7 (type K), its own
// bytes made up, 4-20 mA, never calibrated.
CParamDravo FreshImage();

// Enables the demo for the lifetime of the object when asked to; a scope
// that did not enable it leaves the demo as it was.
class CScope
{
public:
    CScope() = default;
    ~CScope();
    CScope(const CScope&) = delete;
    CScope& operator=(const CScope&) = delete;
    void Enable(bool paced);

private:
    bool m_Enabled = false;
};

} // namespace DemoMode
