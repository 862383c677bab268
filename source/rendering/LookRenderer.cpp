#include "rendering/LookRenderer.h"

#include "base/TermMsg.h"
#include "database/TalvoDatabase.h"
#include "engine/DmxEngine.h"
#include "engine/DmxEngineLayer.h"
#include "engine/EngineLocks.h"
#include "fixtures/FixtureProxyFactory.h"
#include "scripting/PythonEngine.h"
#include "scripting/ScriptContext.h"

#include <algorithm>
#include <iterator>

namespace
{
// The devices a tweak draws: its group's devices in group order, or, under a
// restriction that has devices, those in both lists in ascending order.
std::vector<unsigned> devicesToDraw(std::vector<unsigned> tweakDevices, std::vector<unsigned> restriction)
{
    if (restriction.empty())
        return tweakDevices;
    std::sort(tweakDevices.begin(), tweakDevices.end());
    std::sort(restriction.begin(), restriction.end());
    std::vector<unsigned> both;
    std::set_intersection(tweakDevices.begin(), tweakDevices.end(), restriction.begin(), restriction.end(),
                          std::back_inserter(both));
    return both;
}
} // namespace

LookRenderer::LookRenderer(DmxEngine* e) : engine(e != nullptr ? e : DmxEngine::instance()) {}

SnapshotLayer LookRenderer::renderLook(const LookModel& look)
{
    patchCache.clear();
    // One read transaction for the whole render: SQLite then takes its file lock once
    // instead of once per statement, which is most of the time a render takes.
    auto* database = TalvoDatabase::getInstance();
    database->startTransaction();
    DmxEngineLayer scratch(engine);
    {
        const juce::ScopedLock sl(engineCritSect);
        scratch.inactive = false;
    }
    for (const auto& reference : look.getPalettes())
        renderSingleLook(scratch, LookModel(reference.getIntField("PaletteLookID")),
                         GroupModel::stored(reference.getIntField("GroupID")));
    renderSingleLook(scratch, look, GroupModel(0));
    database->endTransaction();
    return scratch.snapshot();
}

void LookRenderer::renderSingleLook(DmxEngineLayer& layer, const LookModel& look,
                                    const GroupModel& restriction)
{
    const auto restrictionDevices = restriction.getGroupDeviceNumbers();
    for (const auto& tweak : look.getTweaks())
    {
        const auto devices = devicesToDraw(tweak.getGroup().getGroupDeviceNumbers(), restrictionDevices);
        if (devices.empty())
            continue;
        if (tweak.isEffect())
        {
            if (!drawEffect(layer, tweak, devices))
                return;
            continue;
        }
        // Each value row is read once per tweak rather than once per device.
        std::vector<Value> values;
        for (const auto& row : tweak.getAttributeValues())
            values.push_back({row.getChannel(), row.getValue()});
        drawValues(layer, values, devices);
    }
}

bool LookRenderer::drawEffect(DmxEngineLayer& layer, const TweakModel& tweak,
                              const std::vector<unsigned>& devices)
{
    const EffectModel effect = tweak.getEffect();
    const juce::String scriptName = effect.getStringField("PythonFilename");
    auto* scripts = PythonEngine::getInstance();
    // The scratch layer lives only as long as this render: the engine names it only
    // while this context is in force.
    ScriptContext context(*scripts, &layer);
    const int groupId = tweak.getGroup().id;
    // A script the engine refuses (outside the Macros folder, or a link leading out of
    // it) counts as missing, so the rest of the look still renders. Asked first, as
    // loading a refused script also logs the refusal.
    if (scriptName.isEmpty() || !scripts->canRunScript(scriptName) ||
        !context.loadScript(tweak.id, scriptName, groupId))
    {
        TermMsg(TRANS("Error: could not find FX script '$1'").replace("$1", scriptName), false);
        return true;
    }
    // loadScript returns once the declaration run is over (the script engine ends a
    // runaway run after its time limit), so a flag still set now stays set.
    if (context.isQueryFlagSet())
    {
        TermMsg(TRANS("Error: failed while loading FX script '$1'").replace("$1", scriptName), false);
        return false;
    }

    juce::StringArray valueTexts;
    for (const auto& parameter : effect.getEffectParameters())
        valueTexts.add(parameter.getStringField("ParamValue"));
    context.runScript(tweak.id, valueTexts, groupId, devices);
    return true;
}

void LookRenderer::drawValues(DmxEngineLayer& layer, const std::vector<Value>& values,
                              const std::vector<unsigned>& devices)
{
    for (unsigned device : devices)
    {
        const auto patch = patchOf(device);
        if (!patch)
        {
            TermMsg(TRANS("Error: device number $1 is not patched. Ignoring device.")
                        .replace("$1", juce::String((int)device)),
                    false);
            continue;
        }
        for (const auto& v : values)
        {
            int offset = v.channel;
            if (offset == -1)
            {
                // The device's intensity channel, wherever its fixture has it.
                auto* proxy = FixtureProxyFactory::getInstance()->getProxyRef(patch->patchedFixtureId);
                if (proxy == nullptr || proxy->dimmer == nullptr || proxy->dimmer->channelOffset == -1)
                    continue;
                offset = proxy->dimmer->channelOffset;
            }
            const juce::int64 channel = (juce::int64)patch->universe * 512 + patch->startChannel + offset;
            if (channel >= 0 && channel < (juce::int64)DmxEngineLayer::numChannels)
                layer.setChannelVal(0, (unsigned)channel, (unsigned char)v.value);
        }
    }
}

std::optional<LookRenderer::Patch> LookRenderer::patchOf(unsigned deviceNumber)
{
    const auto cached = patchCache.find(deviceNumber);
    if (cached != patchCache.end())
        return cached->second;

    auto rows = TalvoDatabase::getInstance()->readRows<Patch>(
        "SELECT PatchedFixtureID, DmxUniverse, DmxChannel FROM PatchedFixtures WHERE DeviceNumber=?",
        {(int)deviceNumber},
        [](const CppSQLite3Query& q) {
            return Patch{q.getIntField(0), q.getIntField(1), q.getIntField(2)};
        });
    std::optional<Patch> patch;
    if (!rows.empty())
        patch = rows.front();
    patchCache[deviceNumber] = patch;
    return patch;
}
