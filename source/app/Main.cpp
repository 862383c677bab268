#include "app/TalvoProApp.h"
#include "app/X11Atoms.h"

namespace
{
// Before JUCE opens its display, which happens ahead of the application object.
const bool windowManagerAtomsReady = (ensureWindowManagerAtoms(), true);
} // namespace

START_JUCE_APPLICATION(TalvoProApp)
