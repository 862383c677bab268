#include "ui/FixtureImportDialog.h"

#include "base/TermMsg.h"

#include <juce_core/juce_core.h>

void runFixtureImportDialog()
{
    TermMsg(juce::translate("The fixture import window is not available yet."), false);
}
