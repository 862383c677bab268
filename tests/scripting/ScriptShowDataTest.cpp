#include "scripting/ScriptShowData.h"
#include "RecordingDevice.h"
#include "ScriptTestSupport.h"
#include "database/DbTestSupport.h"
#include "database/PatchedFixtureModel.h"

namespace
{
// Devices from a table of their own; numbers without an entry have no fixture.
class TableDeviceSource : public ScriptDeviceSource
{
public:
    std::unique_ptr<ScriptDevice> deviceFor(unsigned number) override
    {
        requested.push_back(number);
        if (number == 2)
            return nullptr;
        ScriptAttribute dimmer;
        dimmer.name = "Dimmer";
        dimmer.category = 7;
        dimmer.patched = true;
        auto device = std::make_unique<RecordingDevice>(number, std::vector<ScriptAttribute>{dimmer});
        made[number] = device.get();
        return device;
    }

    std::vector<unsigned> requested;
    std::map<unsigned, RecordingDevice*> made;
};

class ScriptShowDataTest : public ShowDbTest
{
protected:
    int createGroup(std::vector<int> devices)
    {
        db->execQuery("INSERT INTO Groups(IsLibraryGroup, Name) VALUES(0,'')");
        const int id = db->lastInsertId();
        for (size_t i = 0; i < devices.size(); ++i)
            db->execQuery("INSERT INTO GroupDevices(GroupID, DeviceNumber, OrderInGroup) VALUES(?,?,?)",
                          {id, devices[i], (int)(devices.size() - i)});
        return id;
    }

    ScriptTestFolder folder;
};

TEST_F(ScriptShowDataTest, ScriptsWorkOnTheGroupsDevicesInGroupOrder)
{
    // Inserted with falling OrderInGroup, so group order is the reverse of insertion.
    const int group = createGroup({1, 2, 3});
    auto& engine = folder.start();
    auto source = std::make_unique<TableDeviceSource>();
    auto* devices = source.get();
    engine.setDeviceSource(std::move(source));
    folder.write("/Dim.py",
                 "import _DmxApi as d\n"
                 "if d.QueryParams():\n"
                 "    d.AddParam('Level', '', 0.0, 1.0, 1.0, False)\n"
                 "    d.AddAttributeMenu('Attribute', 0)\n"
                 "    d.QueryParamsComplete()\n"
                 "else:\n"
                 "    d.TalvoWrite('devices %d' % d.GetNumSelDevices())\n"
                 "    for i in range(d.GetNumSelDevices()):\n"
                 "        d.SetDimmer(i, d.GetParamVal('Level') * (i + 1) / 3)\n"
                 "    d.TalvoWrite('read %.3f %r' % (d.GetAttributeVal(2, 0), d.GetAttributeVal(1, 0)))\n");
    int layerStandIn = 0;
    auto* layer = reinterpret_cast<DmxEngineLayer*>(&layerStandIn);
    engine.loadScript(0, "/Dim.py", group, layer);
    EXPECT_EQ(devices->requested, (std::vector<unsigned>{3, 2, 1}));
    ASSERT_EQ(engine.deviceProxies.size(), 3u);
    EXPECT_EQ(engine.deviceProxies[1], nullptr);
    ASSERT_EQ(engine.params.size(), 2u);
    auto* menu = dynamic_cast<PythonParamEnum*>(engine.params[1].get());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->options, juce::StringArray({"Dimmer"}));

    takePendingConsoleText();
    engine.runScript(0, {"0.9"}, group, layer, {});
    const auto log = takePendingConsoleText();
    EXPECT_TRUE(log.contains("devices 3"));
    EXPECT_TRUE(log.contains("read 0.898 0.0")) << log;
    EXPECT_EQ(devices->made[3]->log, juce::StringArray({"set 0 single 76"}));
    EXPECT_EQ(devices->made[1]->log, juce::StringArray({"set 0 single 229"}));

    // The filter leaves device 3 alone.
    engine.runScript(0, {"0.9"}, group, layer, {1});
    EXPECT_EQ(devices->made[3]->log.size(), 0);
    EXPECT_EQ(devices->made[1]->log, juce::StringArray({"set 0 single 229"}));
}

TEST_F(ScriptShowDataTest, HasDimmerReadsTheFixtureModesChannels)
{
    ASSERT_TRUE(
        db->execDML("ATTACH DATABASE ':memory:' AS Fixtures;"
                    "CREATE TABLE Fixtures.FdChannels (ChannelID integer PRIMARY KEY, FixtureModeID integer, "
                    "Name varchar(50), Category integer);"
                    "INSERT INTO FdChannels VALUES (1, 10, 'Intensity', 7), (2, 20, 'Dimmer', 0), "
                    "(3, 30, 'Red', 2), (4, 30, 'Dimmer fine', 0);"));
    const struct
    {
        int mode;
        int device;
        bool expected;
    } cases[] = {{10, 101, true}, {20, 102, true}, {30, 103, false}, {-1, 104, false}};
    for (const auto& c : cases)
    {
        PatchedFixtureModel fixture;
        fixture.createPatchedFixture(c.mode, 0, c.device, c.device, "");
        ASSERT_NE(fixture.id, 0);
    }
    for (const auto& c : cases)
        EXPECT_EQ(ScriptShowData::deviceHasDimmer(c.device), c.expected) << c.device;
    EXPECT_FALSE(ScriptShowData::deviceHasDimmer(999)) << "not patched";

    // And from a script.
    folder.start();
    const auto log = folder.declare("import _DmxApi as d\nd.TalvoWrite('dimmers %r %r' % (d.hasDimmer(101), "
                                    "d.hasDimmer(103)))\n");
    EXPECT_TRUE(log.contains("dimmers True False")) << log;
    EXPECT_EQ(prompts.count(), 0u);
}

TEST_F(ScriptShowDataTest, NoOpenShowGivesNoDevices)
{
    const int group = createGroup({5});
    EXPECT_EQ(ScriptShowData::groupDeviceNumbers(group), (std::vector<unsigned>{5}));
    const int groups = count("SELECT COUNT(*) FROM Groups");
    EXPECT_TRUE(ScriptShowData::groupDeviceNumbers(-1).empty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Groups"), groups) << "no group is created for -1";
    db->isOpen = false;
    EXPECT_TRUE(ScriptShowData::groupDeviceNumbers(group).empty());
    EXPECT_FALSE(ScriptShowData::deviceHasDimmer(5));
    db->isOpen = true;
}
} // namespace

namespace
{
TEST_F(ScriptShowDataTest, ShippedStartupAndEffectScriptsRun)
{
    const juce::File shipped = juce::File(OMBRA_DATA_DIR).getChildFile("Macros");
    ASSERT_TRUE(shipped.getChildFile("System/Startup.py")
                    .copyFileTo(folder.macros.getChildFile("System/Startup.py")));
    folder.macros.getChildFile("Colour").createDirectory();
    ASSERT_TRUE(shipped.getChildFile("Colour/Dimmer and Colour.py")
                    .copyFileTo(folder.macros.getChildFile("Colour/Dimmer and Colour.py")));

    const int group = createGroup({1, 3});
    auto& engine = folder.start();
    auto source = std::make_unique<TableDeviceSource>();
    auto* devices = source.get();
    engine.setDeviceSource(std::move(source));
    int layerStandIn = 0;
    auto* layer = reinterpret_cast<DmxEngineLayer*>(&layerStandIn);
    engine.loadScript(0, "/Colour/Dimmer and Colour.py", group, layer);
    EXPECT_FALSE(engine.queryFlag.load());
    ASSERT_EQ(engine.params.size(), 3u);
    juce::StringArray texts;
    for (auto& p : engine.params)
        texts.add(p->getValue());
    EXPECT_EQ(texts, juce::StringArray({"", "1", "255:255:255"}));

    engine.runScript(0, {"", "0.5", "10:20:30"}, group, layer, {});
    for (unsigned number : {1u, 3u})
        EXPECT_EQ(devices->made[number]->log, juce::StringArray({"set 0 single 127"})) << number;
    EXPECT_FALSE(takePendingConsoleText().contains("Error"));
}
} // namespace
