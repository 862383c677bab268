// Opening a show file: the input is the file. It goes through the whole open
// sequence the main window runs (check, version, upgrade with its backup, the
// database open) and the fixture proxies are built from it; every question is
// answered as a user who upgrades and declines the online import would.
#include "FuzzSupport.h"

#include "app/ShowSession.h"
#include "base/PromptService.h"
#include "fixtures/StarterFixtureLibrary.h"
#include "support/FakeSessionOwner.h"

namespace
{
juce::PropertySet settings;
ProxyBuildingSessionOwner owner; // no chooser answers: a missing show is not looked for
std::unique_ptr<ShowSession> session;

juce::File showFile()
{
    return FuzzSupport::tempFolder().getChildFile("shows/Show.omb");
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::quietLoopbackOnly();
    FuzzSupport::answerPrompts([](const PromptRequest& r)
                               { return std::max(0, r.buttons.indexOf(TRANS("No"))); });

    const auto support = FuzzSupport::tempFolder().getChildFile("support");
    support.createDirectory();
    if (!createStarterFixtureLibrary(support.getChildFile("Fixtures.omb")))
        FuzzSupport::fail("no fixture library", support.getFullPathName());

    session = std::make_unique<ShowSession>(owner, settings, support);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A fresh folder each run: the upgrade leaves backups and journals beside the show.
    const auto folder = showFile().getParentDirectory();
    folder.deleteRecursively();
    folder.createDirectory();
    if (!showFile().replaceWithData(data, size))
        FuzzSupport::fail("input not written", showFile().getFullPathName());

    session->doFileOpen(showFile());
    session->closeAllDocuments();
    takePendingConsoleText();
    return 0;
}
