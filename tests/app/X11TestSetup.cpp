#include "app/X11Atoms.h"

namespace
{
// Window tests run on a bare Xvfb; see ensureWindowManagerAtoms.
const bool windowManagerAtomsReady = (ensureWindowManagerAtoms(), true);
} // namespace
