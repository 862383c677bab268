// Importing a fixture from the online library: the input is the server's replies,
// handed to the program's own client in place of the server's (a round trip over
// HTTP per request would leave the fuzzer a run a second). The four replies (the
// fixture's modes, a mode's channels, a channel's channel modes, a channel mode's
// ranges) are separated by lines holding "--"; every request for a level gets that
// level's reply. The client reads them as it reads the server's, the fetch checks the
// records, the import writes them into a fixture library, and nothing the library
// cannot hold may land there.
#include "ImportShow.h"

#include "database/ShowSchema.h"
#include "database/TalvoDatabase.h"
#include "fixtures/FixtureImport.h"
#include "fixtures/OnlineFixtureDb.h"
#include "fixtures/StarterFixtureLibrary.h"

#include <array>
#include <string>

namespace
{
const char* const scripts[] = {"fd_fixturemodes.php", "fd_channels.php", "fd_channelmodes.php",
                               "fd_channelranges.php"};
// Modes x channels x channel modes grow fast when every request of a level gets the
// same reply: past this many requests in one import the replies fail, which ends
// the fetch as a failed request does. Four reach a range.
constexpr int maxRequests = 32;

std::array<std::string, 4> replies;

class Replies : public OnlineFixtureDb::ReplySource
{
public:
    int requests = 0;

    bool reply(const juce::String& script, juce::MemoryBlock& body) override
    {
        if (++requests > maxRequests)
            return false;
        const auto name = script.upToFirstOccurrenceOf("?", false, false);
        for (size_t i = 0; i < replies.size(); ++i)
            if (name == scripts[i])
            {
                body.replaceAll(replies[i].data(), replies[i].size());
                return true;
            }
        FuzzSupport::fail("request for no level", script);
        return false;
    }
};
Replies source;

void splitReplies(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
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
    FuzzSupport::openImportShow("Import.omb");
    OnlineFixtureDb::setReplySource(&source);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    splitReplies(data, size);
    source.requests = 0;
    {
        FixtureImport import("Acme", "Spot", 42);
        import.runHere();
    }
    checkLibrary();
    TalvoDatabase::getInstance()->execDML(FuzzSupport::emptyFixtureLibrary);
    takePendingConsoleText();
    return 0;
}
