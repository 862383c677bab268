// The fixture server's answer to the lookup of a patched mode missing from the
// library: the input is the reply's body. The client reads it through its reply source
// as it reads the server's, the fixture proxy factory takes the fixture it names from
// the first line, and that fixture is imported under the names the reply gave (the
// levels below answer with one small mode) into a fixture library, which must then
// hold exactly those names.
#include "ImportShow.h"

#include "database/ShowSchema.h"
#include "database/TalvoDatabase.h"
#include "fixtures/FixtureImport.h"
#include "fixtures/FixtureProxyFactory.h"
#include "fixtures/OnlineFixtureDb.h"
#include "fixtures/StarterFixtureLibrary.h"

#include <string>

namespace
{
std::string lookup;

class Replies : public OnlineFixtureDb::ReplySource
{
public:
    bool reply(const juce::String& script, juce::MemoryBlock& body) override
    {
        const auto name = script.upToFirstOccurrenceOf("?", false, false);
        const char* text = nullptr;
        if (name == "fd_lookupfixturemode.php")
        {
            body.replaceAll(lookup.data(), lookup.size());
            return true;
        }
        if (name == "fd_fixturemodes.php")
            text = "70001|Standard";
        else if (name == "fd_channels.php")
            text = "1|1|Dimmer|Dim|0|0|7|0|0";
        else if (name == "fd_channelmodes.php")
            text = "1";
        else if (name == "fd_channelranges.php")
            text = "1|1|0|1|0|255|Open|O";
        else
            FuzzSupport::fail("request for no level", script);
        body.replaceAll(text, strlen(text));
        return true;
    }
};
Replies source;

int count(const char* sql, const juce::String& name)
{
    return TalvoDatabase::getInstance()->execQuery(sql, {name}).getIntField(0);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::openImportShow("Lookup.omb");
    OnlineFixtureDb::setReplySource(&source);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    lookup.assign(reinterpret_cast<const char*>(data), size);
    juce::StringArray lines;
    if (!OnlineFixtureDb::instance().callScript("fd_lookupfixturemode.php?ID=7", lines))
        return 0;
    const auto found = FixtureProxyFactory::readModeLookup(lines);
    if (!found)
        return 0;
    if (found->fixtureId <= 0 || found->manufacturer.isEmpty() || found->fixture.isEmpty())
        FuzzSupport::fail("a lookup naming no fixture was taken", lines[0]);
    if (found->manufacturer.containsAnyOf("|\n") || found->fixture.containsAnyOf("|\n"))
        FuzzSupport::fail("a name holds a field or line break", lines[0]);

    {
        FixtureImport import(found->manufacturer, found->fixture, (unsigned)found->fixtureId);
        if (!import.runHere())
            FuzzSupport::fail("the import of a named fixture failed", import.getFailure());
    }
    if (count("SELECT count(*) FROM FdManufacturers WHERE Name=?", found->manufacturer) != 1 ||
        count("SELECT count(*) FROM FdFixtures WHERE Name=?", found->fixture) != 1)
        FuzzSupport::fail("the library lost the names the lookup gave",
                          found->manufacturer + " / " + found->fixture);
    TalvoDatabase::getInstance()->execDML(FuzzSupport::emptyFixtureLibrary);
    takePendingConsoleText();
    return 0;
}
