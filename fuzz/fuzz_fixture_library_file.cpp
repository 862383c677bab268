// A user's own fixture library: the input is the support folder's "Fixtures.omb",
// which every show opens attached. A show that patches every fixture mode of the
// starter library, the generic dimmer and a mode no library holds is opened through
// the whole open sequence with the program's own loader (fixture proxies, the
// engine's channel tables) and every question answered as a user who declines the
// online import would. The library is then read as the patch window lists it and as
// the programmer reads a patched mode's channels.
#include "FuzzSupport.h"

#include "app/ShowLoader.h"
#include "app/ShowSession.h"
#include "database/ShowFile.h"
#include "database/ShowSchema.h"
#include "database/TalvoDatabase.h"
#include "fixtures/FdModels.h"
#include "fixtures/FixtureProxyFactory.h"
#include "fixtures/StarterFixtureLibrary.h"
#include "scripting/PythonEngine.h"
#include "support/FakeSessionOwner.h"
#include "windows/FixtureLibraryListing.h"

namespace
{
class LoadingSessionOwner : public FakeSessionOwner
{
public:
    void loadShowIntoSystem() override { ShowLoader::bringSystemOntoShow(); }
    void dropFixtureProxies() override { FixtureProxyFactory::deleteInstance(); }
};

juce::PropertySet settings;
LoadingSessionOwner owner;
std::unique_ptr<ShowSession> session;

juce::File supportFolder()
{
    return FuzzSupport::tempFolder().getChildFile("support");
}
juce::File patchedShow()
{
    return FuzzSupport::tempFolder().getChildFile("Patched.omb");
}
juce::File showFile()
{
    return FuzzSupport::tempFolder().getChildFile("shows/Show.omb");
}

// The show every input is opened with, made once with the starter library.
void makePatchedShow()
{
    const auto starter = supportFolder().getChildFile("Fixtures.omb");
    if (!createStarterFixtureLibrary(starter) || !ShowSchema::createNewShow(patchedShow()))
        FuzzSupport::fail("no show", "the show or the starter library could not be created");
    auto* db = TalvoDatabase::getInstance();
    db->execQuery("ATTACH DATABASE ? AS Fixtures", {starter.getFullPathName()});
    auto modes = db->getIdList("SELECT FixtureModeID FROM Fixtures.FdFixtureModes ORDER BY FixtureModeID");
    modes.push_back(-1);   // the generic dimmer
    modes.push_back(4242); // in no library
    int channel = 0, device = 1;
    for (const int mode : modes)
    {
        db->execQuery(
            "INSERT INTO PatchedFixtures (FixtureModeID,CustomName,DmxUniverse,DmxChannel,DeviceNumber,"
            "PanMode,TiltMode) VALUES (?,?,?,?,?,?,?)",
            {mode, "Device " + juce::String(device), channel / 512, channel % 512, device, device % 2,
             (device / 2) % 2});
        channel += 40;
        ++device;
    }
    db->execDML("DETACH DATABASE Fixtures");
    ShowFile::closeShow();
    starter.deleteFile();
}

void readLibrary()
{
    int read = 0;
    for (const auto& manufacturer : FixtureLibraryListing::read())
        for (const auto& fixture : manufacturer.fixtures)
            for (const auto& mode : fixture.modes)
            {
                // The first few modes stand for the one the user patches.
                if (++read > 16)
                    return;
                FdFixtureModeModel model(mode.id);
                model.getFullName();
                for (auto& channel : model.getChannels())
                    channel.getIntField("ChannelNumber");
            }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::quietLoopbackOnly();
    FuzzSupport::answerPrompts([](const PromptRequest& r)
                               { return std::max(0, r.buttons.indexOf(TRANS("No"))); });
    supportFolder().createDirectory();
    makePatchedShow();
    // The loader starts the script engine with the first show; once, here, its start
    // is not counted against an input.
    PythonEngine::getInstance();
    session = std::make_unique<ShowSession>(owner, settings, supportFolder());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto library = supportFolder().getChildFile("Fixtures.omb");
    library.deleteFile();
    juce::File(library.getFullPathName() + "-journal").deleteFile();
    if (!library.replaceWithData(data, size))
        FuzzSupport::fail("input not written", library.getFullPathName());
    const auto folder = showFile().getParentDirectory();
    folder.deleteRecursively();
    folder.createDirectory();
    if (!patchedShow().copyFileTo(showFile()))
        FuzzSupport::fail("show not copied", showFile().getFullPathName());

    session->doFileOpen(showFile());
    auto* db = TalvoDatabase::getInstance();
    if (db->isOpen)
    {
        readLibrary();
        auto* factory = FixtureProxyFactory::getInstance();
        factory->computeTables();
        factory->getLastChannelPatched();
    }
    session->closeAllDocuments();
    takePendingConsoleText();
    return 0;
}
