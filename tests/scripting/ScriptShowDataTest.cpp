/*
 * Checks what a Python script learns of the show and does to its devices: which devices a group
 * gives and in what order, whether a device has a dimmer, and which levels arrive. A script test
 * stores a group, starts the engine, hands it a device source and only then loads the script,
 * because loading already asks for the devices. Running the script then leaves entries in the
 * recording devices' logs, which are compared with worked values. Console text is taken from a
 * pending buffer, so a test drops earlier output before the run whose lines it compares.
 */
#include "scripting/ScriptShowData.h"
#include "RecordingDevice.h"
#include "ScriptTestSupport.h"
#include "base/BuildPaths.h"
#include "database/DbTestSupport.h"
#include "database/PatchedFixtureModel.h"
#include "support/Eventually.h"

namespace
{
// Devices from a table of their own; numbers without an entry have no fixture.
class TableDeviceSource : public ScriptDeviceSource
{
public:
    std::unique_ptr<ScriptDevice> deviceFor(unsigned number) override
    {
        // Recorded before the refusal below, so a number without a fixture still counts as asked
        // for.
        requested.push_back(number);
        if (number == 2)
            return nullptr;
        ScriptAttribute dimmer;
        dimmer.name = "Dimmer";
        dimmer.category = 7;
        dimmer.patched = true;
        auto device = std::make_unique<RecordingDevice>(number, std::vector<ScriptAttribute>{dimmer});
        // The caller owns the device; this pointer is good only while that owner keeps it. A
        // second request for the same number replaces the entry, so a test sees the latest device.
        made[number] = device.get();
        return device;
    }

    std::vector<unsigned> requested;
    std::map<unsigned, RecordingDevice*> made;
};

class ScriptShowDataTest : public ShowDbTest
{
protected:
    // Stores the devices so that group order is the reverse of the argument: {1, 2, 3} gets
    // OrderInGroup 3, 2, 1 and reads back as 3, 2, 1. Code that sorted by insertion or by number
    // would show up.
    int createGroup(std::vector<int> devices)
    {
        db->execQuery("INSERT INTO Groups(IsLibraryGroup, Name) VALUES(0,'')");
        // Read before the device rows go in, as those inserts would change the last id.
        const int id = db->lastInsertId();
        for (size_t i = 0; i < devices.size(); ++i)
            db->execQuery("INSERT INTO GroupDevices(GroupID, DeviceNumber, OrderInGroup) VALUES(?,?,?)",
                          {id, devices[i], (int)(devices.size() - i)});
        return id;
    }

    // Fixture modes 10 (an "Intensity" channel of the dimmer category), 20 (a channel
    // named "Dimmer") and 30 (red and a fine dimmer only).
    void attachFixtureModes()
    {
        // The in-memory database lives as long as its connection is attached. A failed ASSERT
        // returns from this helper alone; the calling test runs on.
        ASSERT_TRUE(db->execDML(
            "ATTACH DATABASE ':memory:' AS Fixtures;"
            "CREATE TABLE Fixtures.FdChannels (ChannelID integer PRIMARY KEY, FixtureModeID integer, "
            "Name varchar(50), Category integer);"
            "INSERT INTO FdChannels VALUES (1, 10, 'Intensity', 7), (2, 20, 'Dimmer', 0), "
            "(3, 30, 'Red', 2), (4, 30, 'Dimmer fine', 0);"));
    }

    ScriptTestFolder folder;
};

TEST_F(ScriptShowDataTest, ScriptsWorkOnTheGroupsDevicesInGroupOrder)
{
    // Inserted with falling OrderInGroup, so group order is the reverse of insertion.
    const int group = createGroup({1, 2, 3});
    auto& engine = folder.start();
    auto source = std::make_unique<TableDeviceSource>();
    // Taken before the move, which leaves the unique_ptr empty. The engine owns the source from
    // then on.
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
    // Gives the context a layer pointer that is not null. There is no layer behind the address, so
    // nothing on these paths may read through it.
    int layerStandIn = 0;
    auto* layer = reinterpret_cast<DmxEngineLayer*>(&layerStandIn);
    // A local, so it is destroyed before the fixture's folder and the engine it refers to.
    ScriptContext fx(engine, layer);
    fx.loadScript(0, "/Dim.py", group);
    EXPECT_EQ(devices->requested, (std::vector<unsigned>{3, 2, 1}));
    ASSERT_EQ(engine.current().devices.size(), 3u);
    // Device 2 has no fixture but keeps its place as a null entry; dropping it would shift device
    // 1 from index 2 to index 1.
    EXPECT_EQ(engine.current().devices[1], nullptr);
    ASSERT_EQ(fx.getParams().size(), 2u);
    auto* menu = dynamic_cast<PythonParamEnum*>(fx.getParams()[1]);
    ASSERT_NE(menu, nullptr);
    // Devices 3 and 1 both offer "Dimmer", yet the menu lists it once, and the null entry adds
    // nothing.
    EXPECT_EQ(menu->options, juce::StringArray({"Dimmer"}));

    takePendingConsoleText();
    fx.runScript(0, {"0.9"}, group, {});
    const auto log = takePendingConsoleText();
    EXPECT_TRUE(log.contains("devices 3"));
    // Index 2 was set to 0.9 * 3 / 3 = 0.9, stored as the whole step 229, and 229 / 255 reads back
    // as 0.898. Index 1 is the missing device and reads 0.0.
    EXPECT_TRUE(log.contains("read 0.898 0.0")) << log;
    // Index 0 is device 3: 0.9 * 1 / 3 = 0.3, and 0.3 * 255 = 76.5 is cut to 76, not rounded up.
    EXPECT_EQ(devices->made[3]->log, juce::StringArray({"set 0 single 76"}));
    EXPECT_EQ(devices->made[1]->log, juce::StringArray({"set 0 single 229"}));

    // The filter leaves device 3 alone.
    fx.runScript(0, {"0.9"}, group, {1});
    EXPECT_EQ(devices->made[3]->log.size(), 0);
    // Still 229, so the filter does not renumber: device 1 stays at index 2. As index 0 it would
    // have got 76. The log holds this run's entry alone.
    EXPECT_EQ(devices->made[1]->log, juce::StringArray({"set 0 single 229"}));
}

TEST_F(ScriptShowDataTest, HasDimmerReadsTheFixtureModesChannels)
{
    attachFixtureModes();
    // Category 7 is enough under another name, and the name "Dimmer" is enough under another
    // category. "Dimmer fine" does not match, and mode -1 has no channels at all.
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
    // A loop of its own, so that all four fixtures are patched before the first question and each
    // answer has to come from the right one.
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

// A thread that a script starts outlives the script's run. Whatever it calls then is
// refused like every other interface function: it reads nothing of the show or the
// engine and writes nothing (the console writer alone still logs).
TEST_F(ScriptShowDataTest, CallsFromAThreadTheScriptStartedAreRefused)
{
    attachFixtureModes();
    PatchedFixtureModel fixture;
    fixture.createPatchedFixture(10, 0, 1, 101, "");
    ASSERT_NE(fixture.id, 0);
    const int group = createGroup({101});
    auto& engine = folder.start();
    auto source = std::make_unique<TableDeviceSource>();
    auto* devices = source.get();
    engine.setDeviceSource(std::move(source));

    struct Case
    {
        const char* call;
        const char* onTheScriptsThread; // null: not called there
        const char* onItsOwnThread;
    };
    // Results are Python reprs. The getters' first column holds values declared by the script
    // below, mostly unlike the refusal value beside them. Setters have no first column because a
    // permitted call would write to the device, whose log must be empty at the end.
    const Case cases[] = {
        {"d.hasDimmer(101)", "True", "False"},
        {"d.GetNumSelDevices()", "1", "0"},
        {"d.QueryParams()", "False", "False"},
        {"d.GetParamVal('Level')", "0.5", "0.0"},
        {"d.GetIntParamVal('Count')", "4", "0"},
        {"d.GetSwitchVal('Mode')", "1", "0"},
        {"d.GetAttributeVal('Mode')", "1", "0"},
        {"d.GetColourParamRed('Tint')", "9", "0"},
        {"d.GetColourParamGreen('Tint')", "8", "0"},
        {"d.GetColourParamBlue('Tint')", "7", "0"},
        {"d.GetAttributeVal(0, 0)", "0.0", "0.0"},
        {"d.TalvoWrite('still logs')", "0", "0"},
        {"d.SWIG_PyInstanceMethod_New(None)", nullptr, "None"},
        {"d.AddTitle('late')", nullptr, "None"},
        {"d.AddParam('late', '', 0.0, 1.0, 0.5, False)", nullptr, "None"},
        {"d.AddIntParam('late', '', 0, 1, 0)", nullptr, "None"},
        {"d.AddColourParam('late', 1, 2, 3)", nullptr, "None"},
        {"d.AddSwitch2('late', 'a', 'b', 0)", nullptr, "None"},
        {"d.AddSwitch3('late', 'a', 'b', 'c', 0)", nullptr, "None"},
        {"d.AddSwitch4('late', 'a', 'b', 'c', 'd', 0)", nullptr, "None"},
        {"d.AddSwitch5('late', 'a', 'b', 'c', 'd', 'e', 0)", nullptr, "None"},
        {"d.AddAttributeMenu('late', 0)", nullptr, "None"},
        {"d.QueryParamsComplete()", nullptr, "None"},
        {"d.SetAttributeVal(0, 0, 1.0)", nullptr, "None"},
        {"d.SetRgbColour(0, 1, 2, 3)", nullptr, "None"},
        {"d.SetDimmer(0, 1.0)", nullptr, "None"},
        {"d.SetPanTilt(0, 0.5, 0.5)", nullptr, "None"},
        {"d.OscAttribute(0, 0, 0, 1.0, 0.0, 1.0, 0.0)", nullptr, "None"},
        {"d.OscDimmer(0, 0, 1.0, 0.0, 1.0, 0.0)", nullptr, "None"},
        {"d.OscPan(0, 0, 1.0, 0.0, 1.0, 0.0)", nullptr, "None"},
        {"d.OscTilt(0, 0, 1.0, 0.0, 1.0, 0.0)", nullptr, "None"},
        {"d.SetDimmer(0)", nullptr, "TypeError"}, // arguments are still checked
    };
    juce::StringArray onScript, onThread;
    for (const auto& c : cases)
    {
        // The calls use single quotes inside, so double quotes turn each into a Python string
        // without escaping.
        if (c.onTheScriptsThread != nullptr)
            onScript.add(juce::String("\"") + c.call + "\"");
        onThread.add(juce::String("\"") + c.call + "\"");
    }
    // Loading takes the first branch, which declares the parameters and starts a thread that waits
    // on the event; running takes the second, which probes first and then releases it. The wait
    // ends after 20 seconds at the latest, so a run that fails early does not leave the thread
    // waiting for good. Results are joined by spaces in the order of the cases.
    const juce::String script = R"PY(
import _DmxApi as d, threading
def probe(calls):
    out = []
    for c in calls:
        try:
            out.append(repr(eval(c)))
        except BaseException as e:
            out.append(type(e).__name__)
    return ' '.join(out)
if d.QueryParams():
    d.AddParam('Level', '', 0.0, 1.0, 0.5, False)
    d.AddIntParam('Count', '', 0, 9, 4)
    d.AddSwitch2('Mode', 'a', 'b', 1)
    d.AddColourParam('Tint', 9, 8, 7)
    d.QueryParamsComplete()
    go = threading.Event()
    def late():
        go.wait(20)
        d.TalvoWrite('own thread ' + probe([ON_THREAD]))
    threading.Thread(target=late).start()
else:
    d.TalvoWrite('script thread ' + probe([ON_SCRIPT]))
    go.set()
)PY";
    folder.write("/Late.py", script.replace("ON_THREAD", onThread.joinIntoString(", "))
                                 .replace("ON_SCRIPT", onScript.joinIntoString(", ")));
    int layerStandIn = 0;
    ScriptContext fx(engine, reinterpret_cast<DmxEngineLayer*>(&layerStandIn));
    ASSERT_TRUE(fx.loadScript(0, "/Late.py", group));
    ASSERT_EQ(fx.getParams().size(), 4u);
    takePendingConsoleText();
    // No values are passed, so the declared defaults apply: Level 0.5, Count 4, Mode 1.
    fx.runScript(0, {}, group, {});
    juce::String log = takePendingConsoleText();
    ASSERT_TRUE(eventually(
        [&]
        {
            // Appended, since each take returns only what is new and the thread's line may come in
            // a later one.
            log += takePendingConsoleText();
            return log.contains("own thread ");
        }));
    // The run is over by now (the caller waited for it); the thread's calls came after go.set().
    juce::StringArray expectedOnScript, expectedOnThread;
    for (const auto& c : cases)
    {
        if (c.onTheScriptsThread != nullptr)
            expectedOnScript.add(c.onTheScriptsThread);
        expectedOnThread.add(c.onItsOwnThread);
    }
    // Gives an empty string when the start is not found, so a missing line fails the comparison.
    const auto lineAfter = [&](const char* start)
    { return log.fromFirstOccurrenceOf(start, false, false).upToFirstOccurrenceOf("\n", false, false); };
    EXPECT_EQ(lineAfter("script thread "), expectedOnScript.joinIntoString(" "));
    EXPECT_EQ(lineAfter("own thread "), expectedOnThread.joinIntoString(" "));
    EXPECT_EQ(fx.getParams().size(), 4u) << "nothing was declared from the thread";
    // Checked first because operator[] on the map would insert a null pointer for a missing
    // number.
    ASSERT_EQ(devices->made.count(101), 1u);
    EXPECT_TRUE(devices->made[101]->log.isEmpty()) << devices->made[101]->log.joinIntoString(", ");
}

TEST_F(ScriptShowDataTest, NoOpenShowGivesNoDevices)
{
    const int group = createGroup({5});
    EXPECT_EQ(ScriptShowData::groupDeviceNumbers(group), (std::vector<unsigned>{5}));
    const int groups = count("SELECT COUNT(*) FROM Groups");
    EXPECT_TRUE(ScriptShowData::groupDeviceNumbers(-1).empty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Groups"), groups) << "no group is created for -1";
    // The group's rows are still there; the flag alone must make the lookup come back empty.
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
    const juce::File shipped = juce::File(BuildPaths::dataFolder).getChildFile("Macros");
    ASSERT_TRUE(shipped.getChildFile("System/Startup.py")
                    .copyFileTo(folder.macros.getChildFile("System/Startup.py")));
    // The test folder comes with System and Python only. Both copies are made before the engine
    // starts on the folder.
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
    ScriptContext fx(engine, layer);
    fx.loadScript(0, "/Colour/Dimmer and Colour.py", group);
    EXPECT_FALSE(engine.isQueryFlagSet());
    ASSERT_EQ(fx.getParams().size(), 3u);
    juce::StringArray texts;
    for (auto* p : fx.getParams())
        texts.add(p->getValue());
    // The declared defaults, in the order in which runScript takes its values below.
    EXPECT_EQ(texts, juce::StringArray({"", "1", "255:255:255"}));

    fx.runScript(0, {"", "0.5", "10:20:30"}, group, {});
    // 0.5 * 255 = 127.5 is cut to 127. These devices have only a dimmer attribute, so the colour
    // adds no entry.
    for (unsigned number : {1u, 3u})
        EXPECT_EQ(devices->made[number]->log, juce::StringArray({"set 0 single 127"})) << number;
    // Nothing has been taken since the engine was started, so this covers its start, the load and
    // the run.
    EXPECT_FALSE(takePendingConsoleText().contains("Error"));
}
} // namespace
