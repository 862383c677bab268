#include <gtest/gtest.h>

#include "ScriptTestSupport.h"

#include <stdexcept>

namespace
{
// Declares Speed with the default 2.5 when run for its parameters, and otherwise prints the
// current value. The %r format shows a float, so the text "4" comes out as 4.0.
const char* const outerScript = R"PY(
import _DmxApi as d
if d.QueryParams():
    d.AddParam("Speed", "", 0.0, 10.0, 2.5, False)
    d.QueryParamsComplete()
else:
    d.TalvoWrite("outer ran at %r" % d.GetParamVal("Speed"))
)PY";

// Declares two titles and never completes its declaration.
const char* const innerScript = "import _DmxApi as d\nd.AddTitle('a')\nd.AddTitle('b')\n";

class ScriptContextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder.write("/Outer.py", outerScript);
        folder.write("/Inner.py", innerScript);
        engine = &folder.start();
    }

    ScriptTestFolder folder;
    PythonEngine* engine = nullptr;
    // Stand for layers: nothing here writes into them.
    int standIns[2] = {};
    // The two array elements give distinct addresses that can be told apart by comparison. They
    // are no real layers and must not be dereferenced.
    DmxEngineLayer* const layerA = reinterpret_cast<DmxEngineLayer*>(&standIns[0]);
    DmxEngineLayer* const layerB = reinterpret_cast<DmxEngineLayer*>(&standIns[1]);
};

TEST_F(ScriptContextTest, AContextPutsBackWhatWasInForceOnEveryWayOut)
{
    ScriptContext outer(*engine, layerA);
    ASSERT_TRUE(outer.loadScript(7, "/Outer.py", 0));
    // Gives the outer context values that differ from the defaults, Speed 4 and the filter {3}, so
    // that a restore can be told from a reset.
    outer.runScript(7, {"4"}, 0, {3});

    // The inner context ends once by leaving its block and once by stack unwinding. The second
    // round also shows that the first left the outer context usable.
    for (const bool throws : {false, true})
    {
        SCOPED_TRACE(throws ? "thrown out" : "returned");
        try
        {
            ScriptContext inner(*engine, layerB);
            EXPECT_EQ(engine->getTargetLayer(), layerB);
            EXPECT_TRUE(engine->getScriptName().isEmpty()) << "a context begins with nothing loaded";
            EXPECT_TRUE(engine->getDeviceFilter().empty());
            // This script never completes its declaration, so the query flag stays set, and the
            // check for a cleared flag after the block really tests the restore.
            inner.loadScript(8, "/Inner.py", 0);
            EXPECT_EQ(engine->getScriptName(), "/Inner.py");
            EXPECT_TRUE(engine->isQueryFlagSet());
            EXPECT_EQ(inner.getParams().size(), 2u);
            if (throws)
                throw std::runtime_error("the render failed");
        }
        catch (const std::runtime_error&)
        {
        }
        EXPECT_EQ(engine->getTargetLayer(), layerA);
        EXPECT_EQ(engine->getScriptName(), "/Outer.py");
        EXPECT_FALSE(engine->isQueryFlagSet());
        EXPECT_EQ(engine->getDeviceFilter(), std::vector<unsigned>{3});
        EXPECT_EQ(asTexts(outer.getParamTexts()), juce::StringArray({"Speed=4"}));
        // The first run already printed the expected line, so it is discarded to make sure the
        // text below comes from the new run.
        takePendingConsoleText();
        // An empty list of values keeps Speed at 4 from the earlier run instead of going back to
        // 2.5.
        outer.runScript(7, {}, 0, {3});
        EXPECT_TRUE(takePendingConsoleText().contains("outer ran at 4.0"));
    }
}

TEST_F(ScriptContextTest, ContextsMayEndInAnyOrder)
{
    // Held by pointers because local objects would end in reverse order, and here the older one
    // has to go first.
    auto first = std::make_unique<ScriptContext>(*engine, layerA);
    first->loadScript(1, "/Outer.py", 0);
    auto second = std::make_unique<ScriptContext>(*engine, layerB);
    second->loadScript(2, "/Inner.py", 0);
    EXPECT_EQ(asTexts(first->getParamTexts()), juce::StringArray({"Speed=2.5"}))
        << "a context under another keeps its own parameters";

    // The first ends while the second is in force: the second stays, and when it ends
    // the context from before the first is back, not the first's layer.
    first.reset();
    EXPECT_EQ(engine->getTargetLayer(), layerB);
    EXPECT_EQ(engine->getScriptName(), "/Inner.py");
    EXPECT_EQ(second->getParams().size(), 2u);
    second.reset();
    EXPECT_EQ(engine->getTargetLayer(), nullptr);
    EXPECT_TRUE(engine->getScriptName().isEmpty());
    EXPECT_TRUE(folder.params().empty());
}

TEST_F(ScriptContextTest, OnlyTheInnermostContextRunsScripts)
{
    ScriptContext outer(*engine, layerA);
    ASSERT_TRUE(outer.loadScript(1, "/Outer.py", 0));
    ScriptContext inner(*engine, layerB);
    takePendingConsoleText();
    EXPECT_FALSE(outer.loadScript(1, "/Inner.py", 0));
    // The refused run must not take over its values either: Speed is still 2.5 at the end, not 9.
    outer.runScript(1, {"9"}, 0, {});
    outer.runScriptPhaseOne("/Inner.py");
    EXPECT_FALSE(takePendingConsoleText().contains("outer ran")) << "no script ran in another context";
    EXPECT_EQ(engine->getTargetLayer(), layerB);
    // The inner context has loaded nothing, so a name here would mean that the outer one had got
    // through.
    EXPECT_TRUE(engine->getScriptName().isEmpty());
    EXPECT_EQ(asTexts(outer.getParamTexts()), juce::StringArray({"Speed=2.5"}));
}

TEST_F(ScriptContextTest, AContextOutlivingItsEngineDoesNothing)
{
    auto context = std::make_unique<ScriptContext>(*engine, layerA);
    context->loadScript(1, "/Outer.py", 0);
    // The engine goes first, on purpose. From here on the context has to answer without it, and
    // its destructor has nothing to restore into.
    folder.engine.reset();
    EXPECT_EQ(context->getEngine(), nullptr);
    EXPECT_FALSE(context->loadScript(1, "/Outer.py", 0));
    EXPECT_TRUE(context->getParams().empty());
    context.reset();

    // A new engine starts with nothing in force.
    auto& next = folder.start();
    EXPECT_EQ(next.getTargetLayer(), nullptr);
}
} // namespace
