#pragma once

#include "model/ParamRules.h"

#include <QString>

#include <optional>

// What the wizard's flow asks of the window: the pages' exchanges and what
// it shows. The window's widgets do it; a test records it.
class IWizardView
{
public:
    virtual ~IWizardView() = default;
    // Stage 1's save exchange: the chosen port; nothing when it cannot be read.
    virtual std::optional<QString> ChosenPort() = 0;
    // Stage 2's save exchange and its checks, each with its own message and focus.
    virtual bool SavePage() = 0;
    virtual bool CheckPage() = 0;
    virtual void FocusField(ParamRules::ParamField field) = 0;
    // Stage 2 shows the working image anew (the DAC mode list first).
    virtual void RefreshPage() = 0;
    // The page, the buttons and the header of `stage` (0 or 1).
    virtual void ShowStage(int stage) = 0;
    // The indicator shows the application's connected flag.
    virtual void ShowLinkState() = 0;
};
