/*
 * Runs the standalone playback window: it takes the box from the DMX engine, mirrors the stored
 * show's header in the controls, and writes edits or a whole cuelist back. Control changes meet in
 * settingsChanged, which copies the controls into headerCopy and has downloadHeader send it. The
 * panel's connection decides what is possible: it is null until connect succeeds, and the engine's
 * outputs are closed before it opens and reopened only after it is reset. The window owns the
 * panel, and Mk2ShowWindow::current tracks the window opened through showOrBringToFront.
 */
#include "windows/Mk2ShowWindow.h"

#include "base/PromptService.h"
#include "base/TermMsg.h"
#include "database/CuelistModel.h"
#include "database/TalvoDatabase.h"
#include "engine/DmxEngine.h"
#include "engine/DmxUsbLinkComms.h"
#include "engine/EngineLocks.h"
#include "engine/Mk2HeaderRewrite.h"
#include "ui/ColourScheme.h"
#include "ui/ExportMk2Task.h"
#include "ui/SliderTextBox.h"

#include <cstring>

namespace
{
void setUpBarSlider(juce::Slider& slider, const juce::String& name, double maximum, double middle,
                    double value)
{
    slider.setName(name);
    slider.setSliderStyle(juce::Slider::LinearBar);
    slider.setTextBoxIsEditable(true);
    // The skew is worked out from the range, so the range comes first. A midpoint of 60 on 0 to
    // 255 gives the first minute half of the bar.
    slider.setRange(0.0, maximum, 1.0);
    slider.setSkewFactorFromMidPoint(middle);
    SliderTextBox::readTypedNumbers(slider);
    slider.setValue(value, juce::dontSendNotification);
}

void showCommsError(const juce::String& text)
{
    PromptService::showMessage("LINK Mk2 comms error", text);
}
} // namespace

Mk2Panel::Mk2Panel() : ColouredBox(mainColour)
{
    cuelistsLabel.setText(TRANS("Available cuelists"), juce::dontSendNotification);
    addAndMakeVisible(cuelistsLabel);
    cuelistTree.setColour(juce::TreeView::backgroundColourId, darkerColour);
    addAndMakeVisible(cuelistTree);
    cuelistTree.doRefresh(0);

    downloadButton.setButtonText(TRANS("Download cuelist"));
    runButton.setButtonText(TRANS("Run show"));
    runButton.setClickingTogglesState(true);
    connectButton.setButtonText("Connect to Mk2");
    connectButton.setClickingTogglesState(true);
    for (auto* button : {&downloadButton, &runButton, &connectButton})
    {
        addAndMakeVisible(button);
        button->addListener(this);
    }

    nameLabel.setText(TRANS("Show name"), juce::dontSendNotification);
    addAndMakeVisible(nameLabel);
    addAndMakeVisible(nameBox);
    nameBox.addListener(this);

    delayLabel.setText(TRANS("Delay before looping (s)"), juce::dontSendNotification);
    addAndMakeVisible(delayLabel);
    setUpBarSlider(delaySlider, "LoopDelaySlider", 255.0, 60.0, 0.0);
    addAndMakeVisible(delaySlider);
    delaySlider.addListener(this);

    loopLabel.setText(TRANS("Loop count"), juce::dontSendNotification);
    addAndMakeVisible(loopLabel);
    setUpBarSlider(loopSlider, "LoopCountSlider", 101.0, 25.0, 101.0);
    addAndMakeVisible(loopSlider);
    loopSlider.addListener(this);

    portLabel.setText(TRANS("DMX port"), juce::dontSendNotification);
    addAndMakeVisible(portLabel);
    portBox.addItem("DMX1", 1);
    portBox.addItem("DMX2", 2);
    portBox.setSelectedId(1, juce::dontSendNotification);
    addAndMakeVisible(portBox);
    portBox.addListener(this);

    powerOnToggle.setButtonText("Play show at power on");
    powerOnToggle.setToggleState(true, juce::dontSendNotification);
    addAndMakeVisible(powerOnToggle);
    powerOnToggle.addListener(this);

    enableControls(false);
    // The observer is added last, when the tree that dbChanged refreshes is set up.
    TalvoDatabase::getInstance()->addObs(this);
}

Mk2Panel::~Mk2Panel()
{
    // The box goes with the panel. The show's outputs are reopened by whoever closed
    // the window, once it is gone: that can raise boxes and the USB connection window.
    TalvoDatabase::getInstance()->removeObs(this);
}

void Mk2Panel::resized()
{
    const Mk2PanelLayout layout(getWidth(), getHeight());
    cuelistsLabel.setBounds(layout.cuelistsLabel);
    cuelistTree.setBounds(layout.cuelistTree);
    connectButton.setBounds(layout.connectButton);
    nameLabel.setBounds(layout.nameLabel);
    nameBox.setBounds(layout.nameBox);
    delayLabel.setBounds(layout.delayLabel);
    delaySlider.setBounds(layout.delaySlider);
    loopLabel.setBounds(layout.loopLabel);
    loopSlider.setBounds(layout.loopSlider);
    portLabel.setBounds(layout.portLabel);
    portBox.setBounds(layout.portBox);
    powerOnToggle.setBounds(layout.powerOnToggle);
    downloadButton.setBounds(layout.downloadButton);
    runButton.setBounds(layout.runButton);
}

void Mk2Panel::lookAndFeelChanged()
{
    // The base class got mainColour at construction, so it is copied again when the look changes.
    colour = mainColour;
    repaint();
}

void Mk2Panel::enableControls(bool enable)
{
    // connectButton is left out because it must stay clickable without a box.
    for (juce::Component* control : std::initializer_list<juce::Component*>{
             &cuelistsLabel, &cuelistTree, &downloadButton, &runButton, &delayLabel, &delaySlider, &loopLabel,
             &loopSlider, &portLabel, &portBox, &powerOnToggle})
        control->setEnabled(enable);
    if (!enable)
    {
        nameBox.clear();
        runButton.setToggleState(false, juce::dontSendNotification);
    }
}

void Mk2Panel::killComms()
{
    if (connection == nullptr)
        return;
    connection.reset(); // the driver closes the box
    // Only after the reset, since the engine's outputs may need the same device the connection
    // held.
    DmxEngine::instance()->initialiseComms();
    connectButton.setButtonText("Connect to Mk2");
    enableControls(false);
}

void Mk2Panel::connect()
{
    // The engine's own killComms closes the show's outputs, leaving the device free for this
    // connection; this panel's killComms does the reverse.
    DmxEngine::instance()->killComms();
    connection.reset();
    connection = std::make_unique<DmxUsbLinkComms>(0, 0u, false);

    std::array<uint8_t, 5> parameters{};
    // The checks run left to right and stop at the first failure, so parameters are requested only
    // from a connected second-generation box.
    const bool good = connection->isConnected() && connection->isSecondGeneration() &&
                      connection->readParameters(parameters);
    if (!good)
    {
        PromptService::showMessage("Hardware not found",
                                   "Could not contact a LINK Mk2 box.\nReconnect the box and try again.");
        connection.reset();
        DmxEngine::instance()->initialiseComms();
        return;
    }
    headerRewriteSupported = Mk2Settings::supportsHeaderRewrite(parameters);
    connectButton.setButtonText("Connected to Mk2 (" + juce::String(connection->getSerialNumber()) + ")");
    enableControls(true);
    setupControls();
}

void Mk2Panel::setupControls()
{
    if (connection == nullptr)
        return;
    if (!connection->getCurrentShowHeader(headerCopy))
        showCommsError("Failed retrieving show settings from Mk2.\nReconnect the box and try again.");
    // Without a show in the box the controls keep their values, which the next download then uses.
    if (!headerCopy.hasMagic())
        return;
    const Mk2Settings stored = Mk2Settings::fromHeader(headerCopy);
    nameBox.setText(stored.name, true);
    // Asynchronous, as a user's change would be: a value that differs rewrites the header once.
    loopSlider.setValue(stored.loopSlider, juce::sendNotificationAsync);
    delaySlider.setValue(stored.loopDelay, juce::sendNotificationAsync);
    portBox.setSelectedId(stored.portId, juce::sendNotificationAsync);
    // The queued slider and port callbacks run after this line, so settingsChanged reads a full
    // set of stored values rather than a mix of old and new.
    powerOnToggle.setToggleState(stored.playAtPowerOn, juce::dontSendNotification);
}

Mk2Settings Mk2Panel::getSettingsFromControls() const
{
    Mk2Settings settings;
    settings.name = nameBox.getText();
    settings.loopDelay = (int)delaySlider.getValue();
    settings.loopSlider = (int)loopSlider.getValue();
    settings.portId = portBox.getSelectedId();
    settings.playAtPowerOn = powerOnToggle.getToggleState();
    return settings;
}

void Mk2Panel::buildHeaderFromControls()
{
    // Only the edited fields change; the magic and counts in headerCopy stay those read from the
    // box, which a rewrite must send back unchanged.
    getSettingsFromControls().applyTo(headerCopy);
}

void Mk2Panel::downloadHeader()
{
    if (connection == nullptr || !headerRewriteSupported)
        return;
    if (!headerCopy.hasMagic())
    {
        TermMsg("[Mk2] The box holds no show: its settings go into the box with the next download");
        return;
    }
    juce::MouseCursor::showWaitCursor();
    const bool running = runButton.getToggleState();
    // The show is stopped around the rewrite and started again even when the rewrite failed, so
    // that the box goes on as the run button shows.
    if (running)
        connection->stopShow();
    if (!Mk2HeaderRewrite(*connection).rewrite(headerCopy))
        showCommsError("Failed transmitting show settings to Mk2.\nReconnect the box and try again.");
    if (running)
        connection->startShow();
    juce::MouseCursor::hideWaitCursor();
}

void Mk2Panel::settingsChanged()
{
    if (connection == nullptr)
        return;
    // headerCopy is updated even when downloadHeader then declines to send it: on a box that
    // cannot rewrite headers or holds no show, the controls still supply the next download.
    buildHeaderFromControls();
    downloadHeader();
}

void Mk2Panel::buttonClicked(juce::Button* button)
{
    if (button == &connectButton)
    {
        // A click has already flipped the toggle when this runs, so the state read is the one
        // wanted.
        if (connectButton.getToggleState())
            connect();
        else
            killComms();
    }
    else if (button == &runButton)
        runShowClicked();
    else if (button == &downloadButton)
        downloadCuelist();
    else if (button == &powerOnToggle)
        settingsChanged();
}

void Mk2Panel::showNotConnected()
{
    PromptService::showMessage("Not connected to Mk2 hardware", "Click the 'Connect...' button");
}

void Mk2Panel::runShowClicked()
{
    if (connection == nullptr)
    {
        showNotConnected();
        return;
    }
    if (runButton.getToggleState())
        connection->startShow();
    else
        connection->stopShow();
}

void Mk2Panel::sliderDragStarted(juce::Slider*)
{
    // While this is set, sliderValueChanged only notes the change, so dragging the delay from 0 to
    // 90 rewrites the header once, on release, instead of at each step.
    sliderDragging = true;
}

void Mk2Panel::sliderValueChanged(juce::Slider* slider)
{
    sliderValueChanged_ = true;
    // Typed into the value text or set from the box: the change is complete at once.
    if (!sliderDragging)
        sliderDragEnded(slider);
}

void Mk2Panel::sliderDragEnded(juce::Slider*)
{
    // The flags are cleared before settingsChanged, so slider events that arrive while it runs
    // start fresh. A drag that changed nothing writes nothing.
    const bool changed = sliderValueChanged_;
    sliderDragging = false;
    sliderValueChanged_ = false;
    if (changed)
        settingsChanged();
}

void Mk2Panel::textEditorFocusLost(juce::TextEditor&)
{
    settingsChanged();
}

void Mk2Panel::comboBoxChanged(juce::ComboBox*)
{
    settingsChanged();
}

void Mk2Panel::dbChanged(const char* table, int id, DbChangeType)
{
    if (std::strcmp(table, "Cuelists") == 0)
        cuelistTree.doRefresh(id);
}

// Checks for a box and a selected cuelist, asks before overwriting, then runs ExportMk2Task on the
// connection and brings headerCopy back in line with the box. The settings travel with the export,
// so this path does not depend on headerRewriteSupported.
void Mk2Panel::downloadCuelist()
{
    if (connection == nullptr)
    {
        showNotConnected();
        return;
    }
    // Resets the button alone: no listener is called, so no stopShow goes out from here.
    runButton.setToggleState(false, juce::dontSendNotification);
    const int cuelistId = cuelistTree.getSelectedCuelistId();
    if (cuelistId == CuelistTree::noSelection)
    {
        PromptService::showMessage("No cuelist selected", "Please select a cuelist to download!");
        return;
    }

    uint32_t capacity = 0;
    bool busy = false;
    Link2ShowHeader stored;
    // The stored header is read first so that the question can name the show about to be lost; a
    // header with the magic but no records counts as empty.
    if (!connection->showQuery(capacity, busy) || !connection->getCurrentShowHeader(stored))
    {
        showCommsError("Failed communicating with Link2 box.\nReconnect the box and try again.");
        return;
    }
    juce::String question =
        stored.hasMagic() && stored.getRecordCount() != 0
            ? TRANS("This will overwrite the current show") + " '" + stored.getName() + "'"
            : TRANS("Show memory is currently empty");
    question << "\n" << TRANS("Proceed with download?");
    PromptRequest ask;
    ask.title = "LINK Mk2 box ready!";
    ask.text = question;
    ask.buttons = {TRANS("Yes"), TRANS("No")};
    ask.icon = PromptRequest::Icon::question;
    // Yes is button 0; any other answer ends here, before anything is written to the box.
    if (PromptService::show(ask) != 0)
        return;

    const Mk2Settings settings = getSettingsFromControls();
    Mk2Export::Settings exportSettings;
    exportSettings.cuelistId = cuelistId;
    exportSettings.port = settings.flags() & Link2ShowHeader::flagPortDmx2;
    exportSettings.playAtPowerOn = settings.playAtPowerOn;
    exportSettings.loopDelay = (uint8_t)settings.loopDelay;
    exportSettings.loopCount = settings.loopCount();
    ExportMk2Task task(*connection, exportSettings);
    task.runThread();
    DmxEngine::instance()->endRenderMode(24.0);
    if (task.getResult() != 0 || task.wasCancelled())
    {
        // What the box holds now is read again before a changed setting rewrites its
        // header: after an erase, none (unread, none is assumed), and the old show's
        // header would claim its records over the erased memory.
        if (!connection->getCurrentShowHeader(headerCopy))
            headerCopy.bytes.fill(0xFF);
    }
    // Tested before the result, so a cancelled download shows neither a success nor a failure box.
    if (task.wasCancelled())
        return; // nothing to report

    switch (task.getResult())
    {
    case 0:
    {
        // The box holds the new show now: the controls and the header a changed
        // setting rewrites are read from it again (the old show's header would give
        // the new records its record and channel counts).
        setupControls();
        // Multiplied in 64 bits before dividing: 300000 of 2097152 gives 14. A capacity of 0 skips
        // the division, and a result of 0 is shown as 1.
        int percent = task.getMemoryCapacity() == 0
                          ? 0
                          : (int)((juce::uint64)task.getImageSize() * 100 / task.getMemoryCapacity());
        if (percent == 0)
            percent = 1;
        PromptService::showMessage(
            "Success!", "Download to Mk2 complete\nMk2 memory consumed: " + juce::String(percent) + "%",
            PromptRequest::Icon::info);
        break;
    }
    case 1:
        PromptService::showMessage("Failed! Cuelist is too large for LINK Mk2 memory.",
                                   "Please reduce the cuelist complexity by reducing the time spent fading / "
                                   "running FX, or reducing the number of patched channels in Universe 1.",
                                   PromptRequest::Icon::warning);
        break;
    case 2:
        PromptService::showMessage("Failed while writing data to LINK Mk2.",
                                   "Please reconnect the box and try again.", PromptRequest::Icon::warning);
        break;
    // Results other than 0, 1 and 2 are all reported as a failed erase.
    default:
        PromptService::showMessage("Failed while erasing memory of LINK Mk2.",
                                   "Please reconnect the box and try again.", PromptRequest::Icon::warning);
        break;
    }
}

//==============================================================================
Mk2ShowWindow* Mk2ShowWindow::current = nullptr;

void Mk2ShowWindow::showOrBringToFront()
{
    if (current != nullptr)
        current->toFront(true);
    else
        current = new Mk2ShowWindow();
}

void Mk2ShowWindow::closeWithShow()
{
    if (current == nullptr)
        return;
    // Dropped rather than closed with killComms, which would reopen the outputs of a show that is
    // closing. The destructor then sets current to null.
    current->panel->dropConnection();
    delete current;
}

Mk2ShowWindow::Mk2ShowWindow() : SnapWindow(snapStandaloneExportWindow, TRANS("LINK Mk2 Standalone Playback"))
{
    panel = new Mk2Panel();
    // The window owns the panel from here and deletes it; the raw pointer is only for calls. The
    // false keeps the window from sizing itself to the panel, and setSize below lays the panel
    // out.
    setContentOwned(panel, false);
    setSize(500, 500);
    keepClearOfMainWindow();
    setVisible(true);
}

Mk2ShowWindow::~Mk2ShowWindow()
{
    // A window created directly, not through showOrBringToFront, must not clear the pointer to
    // another one.
    if (current == this)
        current = nullptr;
    tellOwnerClosed();
    clearContentComponent();
}

void Mk2ShowWindow::closeButtonPressed()
{
    // Read before delete this, after which no member may be touched. The outputs reopen last, when
    // the panel's destruction has let the box go.
    const bool heldTheBox = panel->isConnected();
    delete this;
    if (heldTheBox)
        DmxEngine::instance()->initialiseComms();
}
