// Raw UDP datagrams as the OSC input receives them: each goes through the receiver's
// own check and reading, and what that accepts reaches the "/sc/" address space the
// way the receiver hands it on. Any bytes must be safe, an accepted datagram holds
// only well-formed addresses, and a message for a cell outside the grids must never
// reach a cell.
#include "FuzzSupport.h"

#include "engine/DmxEngine.h"
#include "engine/DmxEngineLayer.h"
#include "remote/OscCommands.h"
#include "remote/OscDatagram.h"
#include "remote/ShowControlSurface.h"

#include <cmath>

namespace
{
class Surface : public ShowControlSurface
{
public:
    void setGrandMasterFader(double v) override { finite(v); }
    void setSpeedFader(double v) override { finite(v); }
    void clickTapButton() override {}
    void clickResyncButton() override {}
    void resetOutput() override {}
    bool playsImmediately() const override { return false; }
    int getSubmasterPages() const override { return 2; }
    int getFadersPerPage() const override { return 3; }
    int getNumFaders() const override { return 6; }
    DmxEngineLayer* getFaderLayer(int fader) override { return check(fader, 6) ? layer : nullptr; }
    void setFaderValue(int fader, double v) override
    {
        check(fader, 6);
        finite(v);
    }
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
    static void finite(double v)
    {
        if (!std::isfinite(v))
            FuzzSupport::fail("a value that is not finite reached the window", juce::String(v));
    }
};

void checkAddresses(const juce::OSCBundle::Element& element, int depth)
{
    if (depth > OscDatagram::maxBundleDepth + 1)
        FuzzSupport::fail("bundles nested beyond the bound", juce::String(depth));
    if (element.isBundle())
    {
        for (const auto& e : element.getBundle())
            checkAddresses(e, depth + 1);
        return;
    }
    const auto address = element.getMessage().getAddressPattern().toString();
    for (const auto c : address)
        if (c <= ' ' || c > '~' || c == '#')
            FuzzSupport::fail("an accepted address holds a character OSC leaves out", address);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::quietLoopbackOnly();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65535)
        return -1; // more than a datagram holds
    static DmxEngine engine;
    static DmxEngineLayer layer(&engine);
    Surface surface;
    surface.layer = &layer;

    const auto element = OscDatagram::read(data, size);
    if (!element)
        return 0;
    if (size % 4 != 0)
        FuzzSupport::fail("a datagram whose length is no multiple of 4 was accepted", juce::String(size));
    checkAddresses(*element, 0);
    if (element->isMessage())
        OscCommands::handleMessage(element->getMessage(), &surface, nullptr);
    else
        OscCommands::handleBundle(element->getBundle(), &surface, nullptr);
    return 0;
}
