/*
 * Carries out OSC commands on the show-control window. handleMessage checks the argument, splits
 * the address at its slashes and either sets a master control itself or passes the numbers on to
 * the button, fader or snapshot helper. Those helpers turn the numbers of the address into a cell
 * or fader index and leave out what does not exist. Whatever was set is noted for the caller, and
 * a run command for an empty button or snapshot cell is answered with 0. Bundles are unpacked
 * recursively into the same path.
 */
#include "remote/OscCommands.h"

#include "base/ColonNumbers.h"
#include "engine/DmxEngineLayer.h"
#include "remote/OscSend.h"
#include "remote/ShowControlSurface.h"

#include <cmath>
#include <limits>

namespace
{
// A number inside an address: an optional sign and the leading digits, 0 without.
int addressNumber(const juce::String& piece)
{
    int32_t n = 0;
    readColonNumbers(piece, &n, 1);
    return n;
}

juce::String cellAddress(const juce::String& prefix, int p, int r, int c)
{
    return prefix + juce::String(p) + "/" + juce::String(r) + "/" + juce::String(c);
}

void echoEmptyCell(OscSend* echo, const juce::String& prefix, int p, int r, int c)
{
    if (echo != nullptr)
        echo->send(cellAddress(prefix, p, r, c), 0.0f);
}

// Notes what a message set.
void noteSet(std::vector<LightTarget>* set, LightTarget::Kind kind, int index = 0)
{
    if (set != nullptr)
        set->push_back({kind, index});
}

void buttonCommand(ShowControlSurface& sc, OscSend* echo, const juce::String& what, int p, int r, int c,
                   float v, std::vector<LightTarget>* set)
{
    // A negative index means the address lies outside the grid.
    const int cell = sc.getButtonGrid().indexOf(p, r, c);
    if (what == "run")
    {
        if (cell >= 0 && sc.buttonHasItem(cell))
        {
            // Exactly 1.0 switches on; any other value, 0.5 included, switches off.
            sc.setButtonOn(cell, v == 1.0f);
            noteSet(set, LightTarget::button, cell);
        }
        else
            echoEmptyCell(echo, "/sc/btn/run/", p, r, c);
        return;
    }
    // Speed and phase for a cell outside the grid are dropped without an answer, unlike run.
    if (cell < 0)
        return;
    if (auto* layer = sc.getButtonLayer(cell))
    {
        if (what == "speed")
            layer->setLayerSpeed(v);
        else if (what == "phase")
            layer->setLayerPhase(v);
    }
}

void faderCommand(ShowControlSurface& sc, const juce::String& what, int p, int i, float v,
                  std::vector<LightTarget>* set)
{
    // Pages and faders count from 1 in the address, so a missing or unreadable number, which reads
    // as 0, is refused here.
    if (p < 1 || i < 1 || p > sc.getSubmasterPages() || i > sc.getFadersPerPage())
        return;
    // With 10 faders per page, page 2 fader 3 becomes index 12. The product is taken in 64 bits so
    // that it cannot overflow before the check below.
    const long long fader = (long long)(p - 1) * sc.getFadersPerPage() + (i - 1);
    // The pages may offer more places than there are faders.
    if (fader >= sc.getNumFaders())
        return;
    if (what == "run")
    {
        // 0..1 in the message becomes 0..255; values outside that range are passed on without
        // being clamped here.
        sc.setFaderValue((int)fader, (double)(v * 255.0f));
        noteSet(set, LightTarget::fader, (int)fader);
        return;
    }
    if (auto* layer = sc.getFaderLayer((int)fader))
    {
        if (what == "speed")
            layer->setLayerSpeed(v);
        else if (what == "phase")
            layer->setLayerPhase(v);
    }
}

void snapshotCommand(ShowControlSurface& sc, OscSend* echo, int p, int r, int c, float v,
                     std::vector<LightTarget>* set)
{
    const int cell = sc.getSnapshotGrid().indexOf(p, r, c);
    // An index is looked up with snapshotHasItem only after it is known not to be negative.
    if (cell >= 0 && sc.snapshotHasItem(cell))
    {
        sc.setSnapshotOn(cell, v == 1.0f);
        noteSet(set, LightTarget::snapshot, cell);
    }
    else
        echoEmptyCell(echo, "/sc/snap/run/", p, r, c);
}
} // namespace

namespace OscCommands
{
void handleMessage(const juce::OSCMessage& message, ShowControlSurface* showControl, OscSend* echo,
                   std::vector<LightTarget>* set)
{
    if (showControl == nullptr)
        return;
    // An integer argument is ignored too, even where its value would make sense as a float.
    if (message.size() != 1 || !message[0].isFloat32())
        return;
    const float v = message[0].getFloat32();
    // Commands scale the value by up to 10000: a value whose product would overflow
    // to infinity is refused like one that is not finite.
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max() / 10000.0f)
        return;

    // The leading slash yields an empty first piece: "/sc/gm" splits into "", "sc" and "gm", so
    // the command is piece 2.
    const auto pieces = juce::StringArray::fromTokens(message.getAddressPattern().toString(), "/", "");
    if (pieces.size() < 3 || pieces[1] != "sc")
        return;
    auto& sc = *showControl;
    const auto& command = pieces[2];

    if (command == "gm")
    {
        sc.setGrandMasterFader((double)(v * 255.0f));
        noteSet(set, LightTarget::grandMaster);
    }
    else if (command == "speed" || command == "tempo")
    {
        // A value of 0.5 sets 5000 as speed; as tempo it is divided by 120 as well and sets about
        // 41.7.
        sc.setSpeedFader((double)(v * 10000.0f / (command == "tempo" ? 120.0f : 1.0f)));
        noteSet(set, LightTarget::speed);
    }
    else if (command == "tap" && v > 0.5f)
    {
        sc.clickTapButton();
        noteSet(set, LightTarget::speed);
    }
    else if (command == "sync" && v > 0.5f)
        sc.clickResyncButton();
    else if (command == "reset" && v > 0.5f)
        sc.resetOutput();
    else if (command == "btn" && pieces.size() >= 7)
        buttonCommand(sc, echo, pieces[3], addressNumber(pieces[4]), addressNumber(pieces[5]),
                      addressNumber(pieces[6]), v, set);
    else if (command == "fade" && pieces.size() >= 6)
        faderCommand(sc, pieces[3], addressNumber(pieces[4]), addressNumber(pieces[5]), v, set);
    else if (command == "snap" && pieces.size() >= 7 && pieces[3] == "run")
        snapshotCommand(sc, echo, addressNumber(pieces[4]), addressNumber(pieces[5]),
                        addressNumber(pieces[6]), v, set);
}

void handleBundle(const juce::OSCBundle& bundle, ShowControlSurface* showControl, OscSend* echo,
                  std::vector<LightTarget>* set)
{
    for (const auto& element : bundle)
    {
        if (element.isMessage())
            handleMessage(element.getMessage(), showControl, echo, set);
        else if (element.isBundle())
            handleBundle(element.getBundle(), showControl, echo, set);
    }
}
} // namespace OscCommands
