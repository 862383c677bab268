// The fixture server's lists the import window browses: the input is two replies, the
// manufacturers and one manufacturer's fixtures, separated by a line holding "--".
// The client gets them through its reply source in place of the server's and reads
// them as it reads the server's: one record for every reply line, its id the line's
// first field.
#include "FuzzSupport.h"

#include "fixtures/OnlineFixtureDb.h"

#include <string>

namespace
{
std::string manufacturers, fixtures;

class Replies : public OnlineFixtureDb::ReplySource
{
public:
    bool reply(const juce::String& script, juce::MemoryBlock& body) override
    {
        const auto name = script.upToFirstOccurrenceOf("?", false, false);
        const auto& text = name == "fd_manufacturers2.php" ? manufacturers : fixtures;
        if (name != "fd_manufacturers2.php" && name != "fd_fixtures.php")
            FuzzSupport::fail("request for no list", script);
        body.replaceAll(text.data(), text.size());
        return true;
    }
};
Replies source;

// The lines the client makes of a reply, for the count of records.
int linesOf(const std::string& reply)
{
    juce::StringArray lines;
    if (!OnlineFixtureDb::readReply(juce::MemoryBlock(reply.data(), reply.size()), lines))
        return -1;
    return lines.size();
}

template <typename Record>
void checkList(const char* what, const std::vector<Record>& records, bool error, const std::string& reply)
{
    const int lines = linesOf(reply);
    if (error != (lines < 0))
        FuzzSupport::fail(what, "a refused reply and the error flag disagree");
    if (!error && (int)records.size() != lines)
        FuzzSupport::fail(what, "not one record per reply line");
    for (const auto& r : records)
        if (r.name.containsAnyOf("|\n"))
            FuzzSupport::fail(what, "a name holds a field or line break: " + r.name);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::quietLoopbackOnly();
    OnlineFixtureDb::setReplySource(&source);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const auto split = input.find("\n--\n");
    manufacturers = input.substr(0, split);
    fixtures = split == std::string::npos ? std::string() : input.substr(split + 4);

    bool error = true;
    const auto makers = OnlineFixtureDb::instance().getManufacturers(error, "user", "secret");
    checkList("manufacturers", makers, error, manufacturers);
    // The window asks for the fixtures of the manufacturer the user opens: the first
    // few stand for it.
    for (size_t i = 0; i < makers.size() && i < 3; ++i)
    {
        const auto list = makers[i].getFixtures(error, "user", "secret");
        checkList("fixtures", list, error, fixtures);
        for (const auto& f : list)
            if (f.text1.containsChar('|') || f.text2.containsChar('|'))
                FuzzSupport::fail("fixtures", "a text field holds a field break");
    }
    takePendingConsoleText();
    return 0;
}
