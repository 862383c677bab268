// OSC messages into the receiver's "/sc/" address space: the first input line is the
// address, the rest picks the arguments. Any address and arguments must be safe,
// and a message for a cell outside the grids must never reach a cell.
#include "FuzzSupport.h"

#include "engine/DmxEngine.h"
#include "engine/DmxEngineLayer.h"
#include "remote/OscCommands.h"
#include "remote/ShowControlSurface.h"

#include <cstring>

namespace
{
class Surface : public ShowControlSurface
{
public:
    void setGrandMasterFader(double) override {}
    void setSpeedFader(double) override {}
    void clickTapButton() override {}
    void clickResyncButton() override {}
    void resetOutput() override {}
    bool playsImmediately() const override { return false; }
    int getSubmasterPages() const override { return 2; }
    int getFadersPerPage() const override { return 3; }
    int getNumFaders() const override { return 6; }
    DmxEngineLayer* getFaderLayer(int fader) override { return check(fader, 6) ? layer : nullptr; }
    void setFaderValue(int fader, double) override { check(fader, 6); }
    CellGrid getButtonGrid() const override { return {2, 2, 2}; }
    bool buttonHasItem(int cell) const override { return check(cell, 8) && cell % 2 == 0; }
    DmxEngineLayer* getButtonLayer(int cell) override { return check(cell, 8) ? layer : nullptr; }
    void setButtonOn(int cell, bool) override { check(cell, 8); }
    CellGrid getSnapshotGrid() const override { return {1, 3, 1}; }
    bool snapshotHasItem(int cell) const override { return check(cell, 3); }
    void setSnapshotOn(int cell, bool) override { check(cell, 3); }

    DmxEngineLayer* layer = nullptr;

private:
    static bool check(int index, int size)
    {
        if (index < 0 || index >= size)
            FuzzSupport::fail("a cell outside the grid was reached", juce::String(index));
        return true;
    }
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::quietLoopbackOnly();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto text = FuzzSupport::validText(data, size);
    if (!text)
        return -1;
    static DmxEngine engine;
    static DmxEngineLayer layer(&engine);
    Surface surface;
    surface.layer = &layer;

    const auto address = text->upToFirstOccurrenceOf("\n", false, false);
    const auto rest = text->fromFirstOccurrenceOf("\n", false, false).toStdString();
    try
    {
        juce::OSCMessage message{juce::OSCAddressPattern(address)};
        // Each 5 bytes of the rest: a type byte and 4 bytes of value.
        for (size_t i = 0; i + 5 <= rest.size() && message.size() < 4; i += 5)
        {
            float f;
            int32_t n;
            std::memcpy(&f, rest.data() + i + 1, 4);
            std::memcpy(&n, rest.data() + i + 1, 4);
            switch (rest[i] % 3)
            {
            case 0:
                message.addFloat32(f);
                break;
            case 1:
                message.addInt32(n);
                break;
            default:
                message.addString(juce::String(n));
                break;
            }
        }
        OscCommands::handleMessage(message, &surface, nullptr);
    }
    catch (const juce::OSCFormatError&)
    {
        return -1; // not an address the framework forms
    }
    return 0;
}
