// Importing a fixture from the online library: the input is the server's replies,
// served over HTTP on 127.0.0.1 to the program's own client. The four replies (the
// fixture's modes, a mode's channels, a channel's channel modes, a channel mode's
// ranges) are separated by lines holding "--"; every request for a level gets that
// level's reply. The fetch checks the records, the import writes them into a fixture
// library, and nothing the library cannot hold may land there.
#include "FuzzSupport.h"

#include "database/ShowSchema.h"
#include "database/TalvoDatabase.h"
#include "fixtures/FixtureImport.h"
#include "fixtures/LocalHttpServer.h"
#include "fixtures/OnlineFixtureDb.h"
#include "fixtures/StarterFixtureLibrary.h"

#include <array>
#include <atomic>
#include <mutex>
#include <string>

namespace
{
const char* const scripts[] = {"fd_fixturemodes.php", "fd_channels.php", "fd_channelmodes.php",
                               "fd_channelranges.php"};
// Modes x channels x channel modes grow fast, and the client takes some 100 ms a
// request (JUCE's curl loop waits that long before the socket exists): past this many
// requests in one import the server answers with an error, which ends the fetch as a
// failed request does. Four reach a range.
constexpr int maxRequests = 8;

std::mutex repliesLock;
std::array<std::string, 4> replies;
std::atomic<int> requests{0};

LocalHttpServer::Response answer(const juce::String& path, const juce::StringPairArray&)
{
    if (++requests > maxRequests)
        return {500, "too many requests"};
    std::lock_guard<std::mutex> lock(repliesLock);
    for (size_t i = 0; i < replies.size(); ++i)
        if (path == scripts[i])
            return {200, {}, replies[i]};
    return {404, "no such script"};
}

std::unique_ptr<LocalHttpServer> server;

void splitReplies(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::lock_guard<std::mutex> lock(repliesLock);
    size_t start = 0;
    for (size_t i = 0; i < replies.size(); ++i)
    {
        const auto end = std::min(input.find("\n--\n", start), input.size());
        replies[i] = start < input.size() ? input.substr(start, end - start) : std::string();
        start = end == input.size() ? end : end + 4;
    }
}

int count(const char* sql)
{
    return TalvoDatabase::getInstance()->execQuery(sql).getIntField(0);
}

// Rows the library cannot hold: numbers outside the ranges the fetch and the writer
// keep to, and channel modes or ranges that no channel reaches.
void checkLibrary()
{
    const struct
    {
        const char* what;
        const char* sql;
    } checks[] = {
        {"a mode that is no mode", "SELECT count(*) FROM FdFixtureModes WHERE FixtureModeID <= 0"},
        {"a channel off its ranges",
         "SELECT count(*) FROM FdChannels WHERE ChannelNumber NOT BETWEEN 1 AND 512 OR Category NOT BETWEEN "
         "0 "
         "AND 8 OR DefaultValue NOT BETWEEN 0 AND 255 OR Highlight NOT BETWEEN -1 AND 255"},
        {"a range off its values",
         "SELECT count(*) FROM FdChannelRange WHERE MinVal NOT BETWEEN 0 AND 255 OR MaxVal NOT BETWEEN 0 AND "
         "255 OR IsDimmer NOT IN (0,1) OR IsBlackout NOT IN (0,1) OR IsContinuous NOT IN (0,1)"},
        {"a channel mode of no channel",
         "SELECT count(*) FROM FdChannelModes WHERE ChannelID NOT IN (SELECT ChannelID FROM FdChannels)"},
        {"a range of no channel mode", "SELECT count(*) FROM FdChannelRange WHERE ChannelModeID NOT IN "
                                       "(SELECT ChannelModeID FROM FdChannelModes)"},
    };
    for (const auto& check : checks)
        if (count(check.sql) != 0)
            FuzzSupport::fail("imported", check.what);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::quietLoopbackOnly();
    FuzzSupport::answerPrompts(
        [](const PromptRequest& r)
        {
            FuzzSupport::fail("unexpected box", r.title + ": " + r.text);
            return 0;
        });
    const auto library = FuzzSupport::tempFolder().getChildFile("Fixtures.omb");
    if (!createStarterFixtureLibrary(library) ||
        !ShowSchema::createNewShow(FuzzSupport::tempFolder().getChildFile("Import.omb")))
        FuzzSupport::fail("no show", "the show or its fixture library could not be created");
    auto* db = TalvoDatabase::getInstance();
    db->execQuery("ATTACH DATABASE ? AS Fixtures", {library.getFullPathName()});
    // The imports start from an empty library; nothing needs to survive a crash.
    db->execDML(
        "PRAGMA synchronous=OFF; PRAGMA Fixtures.synchronous=OFF; PRAGMA Fixtures.journal_mode=MEMORY;"
        "DELETE FROM FdChannelRange; DELETE FROM FdChannelModes; DELETE FROM FdChannels;"
        "DELETE FROM FdFixtureModes; DELETE FROM FdFixtures; DELETE FROM FdManufacturers;");

    server = std::make_unique<LocalHttpServer>(answer);
    OnlineFixtureDb::setUrlBase(server->getBaseUrl());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    splitReplies(data, size);
    requests = 0;
    {
        FixtureImport import("Acme", "Spot", 42);
        import.runHere();
    }
    checkLibrary();
    TalvoDatabase::getInstance()->execDML(
        "DELETE FROM FdChannelRange; DELETE FROM FdChannelModes; DELETE FROM FdChannels;"
        "DELETE FROM FdFixtureModes; DELETE FROM FdFixtures; DELETE FROM FdManufacturers;");
    takePendingConsoleText();
    return 0;
}
