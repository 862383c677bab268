// A translation file: the input is "Fuzz.language" in the support folder's
// Languages folder. It is loaded through the one reader that start-up and the
// Language menu share, and the name tables are refilled from it as they are then.
#include "FuzzSupport.h"

#include "base/AppPaths.h"
#include "ui/Languages.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::quietLoopbackOnly();
    const auto support = FuzzSupport::tempFolder().getChildFile("support");
    setenv("OMBRA_SUPPORT_DIR", support.getFullPathName().toRawUTF8(), 1);
    support.getChildFile("Languages").createDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto file = AppPaths::supportFolder().getChildFile("Languages/Fuzz.language");
    if (!file.replaceWithData(data, size))
        FuzzSupport::fail("input not written", file.getFullPathName());

    Languages::loadTranslation("Fuzz");
    Languages::initGUI();
    // One name for each action code, whatever the file holds.
    if (TalvoActionNames.size() != 21)
        FuzzSupport::fail("the action names lost their places", juce::String(TalvoActionNames.size()));
    juce::translate("Ready!");
    Languages::loadTranslation({});
    takePendingConsoleText();
    return 0;
}
