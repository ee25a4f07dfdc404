#pragma once

#include "link/LinkRequest.h"
#include "link/LinkResult.h"

// How the wizard's flow runs an operation of the link thread: one request,
// its result. The window's link runner shows its progress meanwhile; a test
// runs it at once on an in-memory converter.
class IWizardLink
{
public:
    virtual ~IWizardLink() = default;
    virtual CLinkResult Run(const CLinkRequest& request) = 0;
};
