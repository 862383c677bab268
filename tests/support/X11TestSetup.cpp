#include "support/TestSupport.h"
#include "ui/X11Atoms.h"

#include <cstdlib>

namespace
{
bool installTestXErrorHandler()
{
    if (std::getenv("DISPLAY") == nullptr)
        return false;
    ignoreXErrorsLikeTheProgram();
    return true;
}

// Window tests run on a bare Xvfb; see ensureWindowManagerAtoms.
const bool windowManagerAtomsReady = (ensureWindowManagerAtoms(), true);
const bool xErrorsIgnored = installTestXErrorHandler();
} // namespace
