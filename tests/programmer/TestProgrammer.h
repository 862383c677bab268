/*
 * Stands in for the programmer panel in tests, passing values both ways between an engine layer
 * and the database. When an attribute changes, the values are read back from the layer and stored
 * as a tweak of the temporary look, so the caller must have set the layer's channels beforehand.
 * Rendering goes the other way: the stored look is rendered and loaded into the layer. Which tweak
 * is written depends on the current devices window's group and selection at that moment.
 */
#pragma once

#include "database/LookModel.h"
#include "database/TalvoDatabase.h"
#include "engine/DmxEngine.h"
#include "engine/DmxEngineLayer.h"
#include "engine/EngineLocks.h"
#include "fixtures/AttributeProxy.h"
#include "fixtures/FixtureProxy.h"
#include "programmer/ProgrammerEditing.h"
#include "rendering/LookRenderer.h"
#include "windows/DevicesWindow.h"

#include <memory>

// A programmer for the editors' tests: a live layer on the engine and a temporary
// editing look in the open show, recorded into the way the programmer panel does
// (the tweak of the devices window's current group or selection, the dimmer of a
// one-dimmer fixture under channel -1), with every call counted.
class TestProgrammer : public ProgrammerEditing
{
public:
    explicit TestProgrammer(DmxEngine* engine) : engine(engine)
    {
        auto* db = TalvoDatabase::getInstance();
        db->execQuery("INSERT INTO Looks(Name, IsPalette, IsTemp) VALUES('TEMP FOR EDITING', 0, 1)");
        // Read straight after the insert, since another insert would change the id.
        tempLookId = db->lastInsertId();
        layer = std::make_unique<DmxEngineLayer>(engine);
        {
            const juce::ScopedLock lock(engineCritSect);
            layer->inactive = false;
        }
        engine->addLayer(layer.get());
    }
    ~TestProgrammer() override
    {
        // The layer is a public member that a test may have reset. It leaves the engine here,
        // before the member's destructor frees it.
        if (layer != nullptr)
            engine->removeLayer(layer.get());
    }

    // Clearing withLayer hides the layer from callers only; getAttrVals and renderLook go on using
    // it.
    DmxEngineLayer* getProgrammerLayer() override { return withLayer ? layer.get() : nullptr; }
    int getTempLookId() const override { return tempLookId; }

    void attributeChanged(AttributeProxy* proxy) override
    {
        ++attributeChanges;
        changedAttributes.push_back(proxy);
        // Noted before this method writes anything, so it shows the caller's transaction; entries
        // match changedAttributes by index.
        transactionDepthsSeen.push_back(TalvoDatabase::getInstance()->getTransactionDepth());
        auto* devices = DevicesWindow::current();
        // Without a devices window the call is still counted, but no values are read or stored.
        if (devices == nullptr)
            return;
        const auto values = getAttrVals(proxy);
        const auto numbers = devices->getSelectedDeviceNumbers();
        auto tweak = LookModel(tempLookId).findExistingTweak(devices->currentGroup, numbers);
        // Id 0 means no tweak matches yet. Group -1 stands for a loose selection, so only then are
        // device numbers added to the new tweak.
        if (tweak.id == 0)
        {
            tweak.createTweak(tempLookId, devices->currentGroup, -1);
            if (devices->currentGroup == -1)
                tweak.addDevicesToGroup(numbers);
        }
        for (const auto& [channel, value] : values)
            tweak.addAttributeValue(channel, value);
    }

    std::vector<std::pair<int, int>> getAttrVals(AttributeProxy* proxy) override
    {
        ++attrValReads;
        std::vector<std::pair<int, int>> values;
        // Gives 0 for a channel the proxy lacks or when there is no layer.
        auto read = [&](int offset)
        {
            const int channel = proxy->engineChannel(offset);
            if (channel < 0 || layer == nullptr)
                return 0;
            const juce::ScopedLock lock(engineCritSect);
            return (int)layer->getChannelVal((unsigned)channel);
        };
        if (auto* rgb = dynamic_cast<RgbProxy*>(proxy))
        {
            using C = RgbProxy::Component;
            auto add = [&](C c)
            { values.emplace_back(rgb->channelOffsets[c], read(rgb->channelOffsets[c])); };
            // Only complete colour triples are reported: red and green without blue give nothing,
            // and amber or white are skipped with them.
            if (rgb->has(C::red) && rgb->has(C::green) && rgb->has(C::blue))
            {
                add(C::red), add(C::green), add(C::blue);
                if (rgb->has(C::amber))
                    add(C::amber);
                if (rgb->has(C::white))
                    add(C::white);
            }
            if (rgb->has(C::cyan) && rgb->has(C::magenta) && rgb->has(C::yellow))
                add(C::cyan), add(C::magenta), add(C::yellow);
        }
        else if (auto* position = dynamic_cast<PanTiltProxy*>(proxy))
        {
            values.emplace_back(position->panOffset, read(position->panOffset));
            values.emplace_back(position->tiltOffset, read(position->tiltOffset));
            if (position->is16bit)
            {
                values.emplace_back(position->finePanOffset, read(position->finePanOffset));
                values.emplace_back(position->fineTiltOffset, read(position->fineTiltOffset));
            }
        }
        else if (auto* ranged = dynamic_cast<EnumProxy*>(proxy))
            values.emplace_back(ranged->channelOffset, read(ranged->channelOffset));
        else if (auto* simple = dynamic_cast<SimpleProxy*>(proxy))
        {
            // Only the key becomes -1; the level still comes from the real channel, so offset 0 at
            // 255 gives {-1, 255}.
            const bool oneDimmer =
                simple->category == 7 && simple->fixture != nullptr && simple->fixture->singleIntensity;
            values.emplace_back(oneDimmer ? -1 : simple->channelOffset, read(simple->channelOffset));
        }
        return values;
    }

    void refreshRecorder() override { ++recorderRefreshes; }

    void renderLook() override
    {
        ++renders;
        if (layer == nullptr)
            return;
        const auto rendered = LookRenderer(engine).renderLook(LookModel(tempLookId));
        // Emptied first so that channels the look no longer sets do not keep old levels.
        layer->clearAllChannels();
        layer->loadSnapshot(rendered, false, {}, 0, 0);
    }

    // Leaves out attrValReads, so an attributeChanged that also reads values counts once.
    int calls() const { return attributeChanges + recorderRefreshes + renders; }

    DmxEngine* engine;
    std::unique_ptr<DmxEngineLayer> layer;
    int tempLookId = 0;
    bool withLayer = true;
    int attributeChanges = 0, attrValReads = 0, recorderRefreshes = 0, renders = 0;
    std::vector<AttributeProxy*> changedAttributes;
    std::vector<int> transactionDepthsSeen;
};
