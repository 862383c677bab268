#pragma once

#include "cuelists/SharedAudio.h"
#include "cuelists/Timeline.h"
#include "database/AudioEventModel.h"
#include "database/CueModel.h"
#include "database/CuelistModel.h"
#include "rendering/CuelistRenderer.h"
#include "rendering/RenderTestSupport.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

// A show with one dimmer (device 1 on engine channel 0) and a cuelist whose cues
// set it to the given levels with the given general times; an engine of the test's
// own whose frames the test steps, and a layer on it.
class CuelistShowTest : public RenderTest
{
protected:
    struct CueSpec
    {
        int level;
        float in, hold, out;
    };

    void SetUp() override
    {
        RenderTest::SetUp();
        patch(dimmer8, 0, 0, 1);
        patched();
        dimmers = group({1});
        engineOfTest.setChannelTables(FixtureProxyFactory::getInstance()->computeTables());
        engineOfTest.setFixturesReady(true);
        layer = std::make_unique<DmxEngineLayer>(&engineOfTest);
        layer->inactive = false;
        engineOfTest.addLayer(layer.get());
    }
    void TearDown() override
    {
        engineOfTest.removeLayer(layer.get());
        layer.reset();
        SharedAudio::shutdown();
        RenderTest::TearDown();
    }

    CuelistModel makeCuelist(const juce::String& name, const std::vector<CueSpec>& specs)
    {
        CuelistModel c;
        EXPECT_TRUE(c.createCuelist(name, "", -1));
        for (const auto& spec : specs)
        {
            LookModel l = look();
            values(l, dimmers, {{-1, spec.level}});
            CueModel cue;
            EXPECT_TRUE(cue.createCue(c.id, l.id));
            EXPECT_TRUE(c.moveCue(cue.id, 9999999));
            cue.setFloatField("FadeInTime", spec.in);
            cue.setFloatField("HoldTime", spec.hold);
            cue.setFloatField("FadeOutTime", spec.out);
        }
        return c;
    }
    void loadLayer(const CuelistModel& c)
    {
        layer->loadCuelist(CuelistRenderer(&engineOfTest).renderCuelist(c));
    }

    int frames(int n)
    {
        for (int i = 0; i < n; ++i)
            engineOfTest.stepFrame();
        return (int)engineOfTest.getOutFrame()[0];
    }

    juce::File showFile() const { return folder.getChildFile("Test.omb"); }
    juce::File mediaFolder() const { return juce::File(showFile().getFullPathName() + ".MEDIA"); }

    // A mono 16-bit WAV of a 441 Hz sine at half scale.
    static void writeWav(const juce::File& file, int lengthMs, double rate = 44100.0)
    {
        file.deleteFile();
        auto stream = file.createOutputStream();
        ASSERT_NE(stream, nullptr);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer(
            wav.createWriterFor(stream.get(), rate, 1, 16, {}, 0));
        ASSERT_NE(writer, nullptr);
        stream.release();
        const int samples = (int)(rate * lengthMs / 1000.0);
        juce::AudioBuffer<float> buffer(1, samples);
        for (int i = 0; i < samples; ++i)
            buffer.setSample(
                0, i, 0.5f * (float)std::sin(2.0 * juce::MathConstants<double>::pi * 441.0 * i / rate));
        ASSERT_TRUE(writer->writeFromAudioSampleBuffer(buffer, 0, samples));
    }

    // Lays the timeline out at 1000 x 300 with its audio lane and drops a 60 s WAV
    // from outside the show on it; its copy into the media folder is left running.
    void dropLongWavOn(Timeline& timeline)
    {
        const auto drops = folder.getChildFile("drops");
        ASSERT_TRUE(drops.createDirectory());
        const auto tone = drops.getChildFile("long.wav");
        writeWav(tone, 60000);
        timeline.setBounds(0, 0, 1000, 300);
        timeline.showAudioLane = true;
        timeline.resized();
        ASSERT_TRUE(timeline.isInterestedInFileDrag({tone.getFullPathName()}));
        timeline.fileDragMove({tone.getFullPathName()}, 400, 260);
        timeline.filesDropped({tone.getFullPathName()}, 400, 260);
        ASSERT_TRUE(timeline.isCopyingDrop());
    }

    static juce::MouseEvent mouseAt(juce::Component& c, int x, int y)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const juce::Point<float> p((float)x, (float)y);
        return juce::MouseEvent(source, p, juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f,
                                0.0f, &c, &c, juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(),
                                1, false);
    }

    DmxEngine engineOfTest;
    std::unique_ptr<DmxEngineLayer> layer;
    int dimmers = 0;
};
