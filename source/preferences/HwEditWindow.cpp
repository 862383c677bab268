/*
 * Holds each setting of one output connection in a juce::Value that a property row shares, so an
 * edit in a row lands in valueChanged. That method first adjusts the fields that depend on the
 * changed one, then writes the text of composeRecord to the connection's row in Things. Adjusted
 * fields are Values too, so they come back to valueChanged later, and the comparisons on the way
 * keep this from going round without end. Writing and reopening the outputs both depend on ownShow
 * still being open.
 */
#include "preferences/HwEditWindow.h"

#include "database/TalvoDatabase.h"
#include "engine/DmxEngine.h"
#include "engine/DmxOutputRecord.h"
#include "preferences/ConnectionEditorRules.h"
#include "preferences/MyBooleanPropertyComponent.h"
#include "preferences/MyTextPropertyComponent.h"
#include "preferences/OutputConnectionList.h"
#include "ui/ColourScheme.h"

namespace
{
// Stands in the serial field for the stored serial "0". A function, so the translation is looked
// up at each use.
juce::String anyBox()
{
    return TRANS("Any connected box");
}
} // namespace

HwEditWindow::HwEditWindow(int id, int type, int mask, int port, int physical, int start, bool broadcast,
                           const juce::String& address, const juce::String& serialText, bool midi)
    : SnapWindow(snapConnectionDialog, TRANS("Connection Properties")), thingId(id)
{
    content = new ColouredBox(lightestColour);
    setContentOwned(content, false);
    panel = new juce::PropertyPanel();
    content->addAndMakeVisible(panel);

    deviceType = type;
    // Bit 0 is the first universe: a mask of 5 (binary 101) switches on universes 1 and 3.
    for (int i = 0; i < 8; ++i)
        universe[(size_t)i] = (mask & (1 << i)) != 0;
    udpPort = port;
    physicalPort = physical;
    startUniverse = start;
    // 1 and 2 are the values the "Transmit method" choice below gives to its two entries, unicast
    // and broadcast.
    transmitMethod = broadcast ? 2 : 1;
    nodeAddress = address;
    rememberedNodeAddress = address;
    serial = serialText == "0" ? anyBox() : serialText;
    midiEnabled = midi;

    // The choice row pairs these names by position with 1, 2 and 3. The rest of the class compares
    // deviceType with the OutputConnectionList constants, so names, numbers and constants must
    // stay in step.
    const juce::StringArray deviceNames{OutputConnectionList::deviceName(OutputConnectionList::artnet),
                                        OutputConnectionList::deviceName(OutputConnectionList::link),
                                        OutputConnectionList::deviceName(OutputConnectionList::link2)};
    panel->addSection(TRANS("Output Device"), {new juce::ChoicePropertyComponent(
                                                  deviceType, TRANS("Device Type"), deviceNames, {1, 2, 3})});
    juce::Array<juce::PropertyComponent*> universeRows;
    for (int i = 0; i < 8; ++i)
        universeRows.add(new MyBooleanPropertyComponent(
            universe[(size_t)i], TRANS("Universe") + " " + juce::String(i + 1), TRANS("Transmit")));
    // Sections are addressed by index later, so the order of the addSection calls must be that of
    // the Section enumeration.
    panel->addSection(TRANS("DMX Universes"), universeRows);
    addressRow = new MyTextPropertyComponent(nodeAddress, TRANS("Node IP address"), 20);
    panel->addSection(
        TRANS("Art-Net node settings"),
        {new juce::ChoicePropertyComponent(transmitMethod, TRANS("Transmit method"),
                                           {TRANS("Unicast (enter IP address below)"), TRANS("Broadcast")},
                                           {1, 2}),
         addressRow,
         // A port that is none is stored as typed: the output sends nothing to it and
         // says so. The header carries the sub-net in one byte and the universe in 15
         // bits: a number beyond them would reach the wire as another (300 as 44).
         new MyTextPropertyComponent(udpPort, TRANS("Node port (default 6454)"), 10,
                                     TypedNumber::anyWholeNumber(TRANS("Node port"))),
         new MyTextPropertyComponent(physicalPort, TRANS("First Sub-Net"), 0,
                                     TypedNumber{TRANS("First Sub-Net"), {}, 0.0, 255.0, 1.0}),
         new MyTextPropertyComponent(startUniverse, TRANS("First Universe"), 0,
                                     TypedNumber{TRANS("First Universe"), {}, 0.0, 32767.0, 1.0})});
    panel->addSection(TRANS("Torvex DMX USB device settings"),
                      {new MyTextPropertyComponent(serial, TRANS("Serial num (blank=any)"), 20)});
    panel->addSection(
        TRANS("Torvex DMX USB LINK Mk2 settings"),
        {new MyBooleanPropertyComponent(midiEnabled, TRANS("Enable MIDI Input"), TRANS("MIDI enabled"))});

    // Listening starts only after the fields have been filled, so the assignments above do not
    // reach valueChanged and rewrite the record.
    for (auto* v : {&deviceType, &midiEnabled, &udpPort, &transmitMethod, &nodeAddress, &physicalPort,
                    &startUniverse, &serial})
        v->addListener(this);
    for (auto& u : universe)
        u.addListener(this);
}

HwEditWindow::~HwEditWindow()
{
    for (auto* v : {&deviceType, &midiEnabled, &udpPort, &transmitMethod, &nodeAddress, &physicalPort,
                    &startUniverse, &serial})
        v->removeListener(this);
    for (auto& u : universe)
        u.removeListener(this);
    // Deletes the rows while the members still exist; the base class would do it only after they
    // are gone.
    clearContentComponent();
}

void HwEditWindow::lookAndFeelChanged()
{
    SnapWindow::lookAndFeelChanged();
    if (content != nullptr)
    {
        content->colour = darkerColour;
        content->repaint();
    }
}

void HwEditWindow::resized()
{
    SnapWindow::resized();
    // setContentOwned in the constructor already calls resized, when content is set but panel is
    // still null.
    if (content != nullptr && panel != nullptr)
        panel->setBounds(content->getLocalBounds().reduced(10));
}

void HwEditWindow::closeButtonPressed()
{
    // There is nothing to save here, as valueChanged does the storing. If the record's show is no
    // longer open, the outputs are left as they are.
    if (ownShow.isOpen())
        DmxEngine::instance()->initialiseComms();
    exitModalState(0);
}

std::array<bool, 8> HwEditWindow::universesOn() const
{
    std::array<bool, 8> on{};
    for (size_t i = 0; i < 8; ++i)
        on[i] = (bool)universe[i].getValue();
    return on;
}

// Compares as bool before assigning. The constructor stores true or false and this method 1 or 0,
// which a juce::Value takes for different values, so assigning unconditionally would tell the
// listeners of changes that are none.
void HwEditWindow::setUniverses(const std::array<bool, 8>& on)
{
    for (size_t i = 0; i < 8; ++i)
        if ((bool)universe[i].getValue() != on[i])
            universe[i] = on[i] ? 1 : 0;
}

// The limit depends on the device type and on the MIDI switch, so a change of either has to end
// here.
void HwEditWindow::refreshAllowedUniverses()
{
    const int limit =
        ConnectionEditorRules::universeLimit((int)deviceType.getValue(), (int)midiEnabled.getValue() == 1);
    setUniverses(ConnectionEditorRules::keepAllowed(universesOn(), limit));
}

// Closes a section as well as disabling it. The enumerator is used directly as the panel's section
// index.
void HwEditWindow::setSectionEnabled(Section section, bool on)
{
    panel->setSectionOpen((int)section, on);
    panel->setSectionEnabled((int)section, on);
}

// Fits the other fields to a newly chosen device type. For link, the USB section opens and the
// Art-Net and Mk2 sections close; link2 opens both USB sections. The universes come last, since
// their limit follows the type.
void HwEditWindow::deviceTypeChanged()
{
    const int type = (int)deviceType.getValue();
    setSectionEnabled(artnetSettings, type == OutputConnectionList::artnet);
    setSectionEnabled(usbSettings, type != OutputConnectionList::artnet);
    setSectionEnabled(link2Settings, type == OutputConnectionList::link2);
    if (type == OutputConnectionList::artnet)
    {
        // A connection that was USB has no Art-Net fields worth keeping: it gets those
        // of a new connection, so it never stores an empty address or port 0.
        ConnectionEditorRules::ArtnetFields fields{udpPort.toString(), (int)transmitMethod.getValue() == 2,
                                                   nodeAddress.toString(), physicalPort.toString(),
                                                   startUniverse.toString()};
        // While broadcasting, the address field shows only "-". The remembered address is passed
        // on instead, so it is there again when the user goes back to unicast.
        if (fields.broadcast)
            fields.nodeAddress = rememberedNodeAddress.toString();
        const auto filled = ConnectionEditorRules::artnetDefaults(fields);
        udpPort = filled.udpPort;
        physicalPort = filled.physicalPort;
        startUniverse = filled.startUniverse;
        rememberedNodeAddress = filled.nodeAddress;
        if (filled.broadcast)
        {
            addressRow->setEnabled(false);
            nodeAddress = "-";
            // The defaults may have chosen broadcast themselves, so the choice row is brought into
            // line with the disabled address row.
            transmitMethod = 2;
        }
        else
        {
            nodeAddress = filled.nodeAddress;
        }
    }
    else
    {
        // Runs on each change to a USB type, from link to link2 as well, so a serial number typed
        // before is dropped.
        serial = anyBox();
    }
    refreshAllowedUniverses();
}

// JUCE delivers these calls after the change, not during the assignment. A field set in here
// therefore gets its own call later, but the record written below already contains it, because
// composeRecord reads the Values directly.
void HwEditWindow::valueChanged(juce::Value& value)
{
    if (value.refersToSameSourceAs(deviceType))
        deviceTypeChanged();
    else if (value.refersToSameSourceAs(transmitMethod))
    {
        if ((int)transmitMethod.getValue() == 2)
        {
            addressRow->setEnabled(false);
            // When deviceTypeChanged has switched to broadcast, the address is already "-" on
            // arrival here; without this test the placeholder would replace the remembered
            // address.
            if (nodeAddress.toString() != "-")
                rememberedNodeAddress = nodeAddress.toString();
            nodeAddress = "-";
        }
        else
        {
            addressRow->setEnabled(true);
            nodeAddress = rememberedNodeAddress.toString();
        }
    }
    else if (value.refersToSameSourceAs(serial))
    {
        // Trimming serves the test only: " 12 " stays in the field as typed, while blanks alone or
        // "0" turn into the any-box text.
        const auto text = serial.toString().trim();
        if (text.isEmpty() || text == "0")
            serial = anyBox();
    }
    else if (value.refersToSameSourceAs(midiEnabled))
        refreshAllowedUniverses();
    else
        for (size_t i = 0; i < 8; ++i)
            if (value.refersToSameSourceAs(universe[i]) && (int)universe[i].getValue() == 1)
                setUniverses(ConnectionEditorRules::afterSwitchingOn(
                    universesOn(), (int)i, (int)deviceType.getValue(), (int)midiEnabled.getValue() == 1));

    // Writes the complete record whichever field changed. Once the show is closed the change stays
    // in the window, so another show's row with the same id is not overwritten.
    if (ownShow.isOpen())
        TalvoDatabase::getInstance()->execQuery(
            "UPDATE Things SET Value=? WHERE ThingID=? AND Name='DmxOutput'", {composeRecord(), thingId});
}

// The serial is passed as the field shows it, so composeLink and composeLink2 can receive the
// any-box text instead of a number. A device type other than link or link2 is composed as Art-Net,
// and only that text is cut to 480 characters.
juce::String HwEditWindow::composeRecord() const
{
    const int mask = DmxOutputRecord::universeMaskOf(universesOn());
    switch ((int)deviceType.getValue())
    {
    case OutputConnectionList::link:
        return DmxOutputRecord::composeLink(mask, serial.toString());
    case OutputConnectionList::link2:
        return DmxOutputRecord::composeLink2(mask, serial.toString(), (bool)midiEnabled.getValue());
    default:
        return DmxOutputRecord::composeArtnet(mask, udpPort.toString(), (int)transmitMethod.getValue() == 2,
                                              nodeAddress.toString(), physicalPort.toString(),
                                              startUniverse.toString())
            .substring(0, 480);
    }
}
