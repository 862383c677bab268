#pragma once

#include "database/PatchedFixtureModel.h"
#include "engine/DmxEngine.h"
#include "engine/DmxEngineLayer.h"
#include "fixtures/FixtureLibraryTestSupport.h"
#include "fixtures/FixtureProxyFactory.h"
#include "rendering/LookRenderer.h"
#include "scripting/ScriptTestSupport.h"
#include "support/ScriptEngineStart.h"

#include <map>

using Values = std::map<int, int>; // engine channel -> value

// A show on the starter fixture library with helpers to patch devices and build
// groups, looks, palettes and tweaks; effect scripts run from a temporary Macros folder.
class RenderTest : public StarterLibraryTest
{
protected:
    void SetUp() override
    {
        StarterLibraryTest::SetUp();
        engine = DmxEngine::instance();
        takePendingConsoleText();
    }
    void TearDown() override
    {
        scripts.engine.reset();
        FixtureProxyFactory::deleteInstance();
        DmxEngine::deleteInstance();
        StarterLibraryTest::TearDown();
    }

    void patch(int modeId, int universe, int channel, int device)
    {
        PatchedFixtureModel p;
        p.createPatchedFixture(modeId, universe, channel, device, "Device " + juce::String(device));
    }
    void patched()
    {
        FixtureProxyFactory::getInstance()->initialiseFactory();
        takePendingConsoleText();
    }

    int group(const std::vector<unsigned>& devices, bool library = true)
    {
        GroupModel g;
        EXPECT_TRUE(
            g.createGroup(library, library ? "Group " + juce::String(++groups) : "", "", devices, -1));
        return g.id;
    }
    LookModel look(bool palette = false)
    {
        LookModel l;
        EXPECT_TRUE(l.createLook(palette ? "Palette" : "Look", "", palette, -1));
        return l;
    }
    // An attribute tweak on the group: channel offset -> value.
    void values(const LookModel& l, int groupId, const std::vector<std::pair<int, int>>& channelValues,
                int sortOrder = -1)
    {
        TweakModel t;
        ASSERT_TRUE(t.createTweak(l.id, groupId, sortOrder));
        for (auto [channel, value] : channelValues)
            t.addAttributeValue(channel, value);
    }
    void effect(const LookModel& l, int groupId, const juce::String& script, const juce::StringArray& params,
                int sortOrder = -1)
    {
        TweakModel t;
        ASSERT_TRUE(t.createTweak(l.id, groupId, sortOrder));
        db->execQuery("INSERT INTO Effects(TweakID, PythonFilename, Name) VALUES(?,?,?)",
                      {t.id, script, "FX"});
        std::vector<EffectParamText> texts;
        for (const auto& p : params)
            texts.push_back({"p", p});
        t.setEffectParams(texts);
    }

    // The record's channels, checked to come in ascending order with clean packing.
    static Values channelsOf(const SnapshotLayer& record)
    {
        Values v;
        int previous = -1;
        for (uint32_t entry : record.channels)
        {
            EXPECT_EQ(entry >> 24, 0u);
            const int channel = (int)(entry & 0xffff);
            EXPECT_GT(channel, previous) << "channels out of order";
            previous = channel;
            v[channel] = (int)((entry >> 16) & 0xff);
        }
        return v;
    }

    // The renderer's console lines, without the start-up lines of the engine threads.
    static juce::String renderLines()
    {
        juce::StringArray lines;
        lines.addLines(takePendingConsoleText());
        lines.removeEmptyStrings();
        juce::StringArray kept;
        for (const auto& line : lines)
            if (!line.startsWith("[DMX engine]") && !line.startsWith("[Python engine] Started"))
                kept.add(line);
        return kept.joinIntoString("\n");
    }

    Values render(const LookModel& l) { return channelsOf(LookRenderer().renderLook(l)); }

    PythonEngine& startScripts()
    {
        scripts.start();
        pythonEngine = scripts.engine.get();
        // Its start line comes from its own thread: taken now, not among a row's lines.
        EXPECT_TRUE(scriptEngineHasStarted());
        takePendingConsoleText();
        return *scripts.engine;
    }

    DmxEngine* engine = nullptr;
    ScriptTestFolder scripts;
    int groups = 0;
};
