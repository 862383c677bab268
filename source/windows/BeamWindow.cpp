/*
 * Lets the user edit a beam's power, direction, width and colour in a small window that stays on
 * top. A control's change is stored in a field, flagged as changed, and then announced to the
 * plan. Loading from an icon runs the other way: it fills controls and fields and clears the
 * flags. Closing only hides the window, so its values last until the next load.
 */
#include "windows/BeamWindow.h"

#include "ui/ColourScheme.h"
#include "ui/MainWindowKeys.h"
#include "ui/OmbraColourSelector.h"
#include "ui/SliderTextBox.h"
#include "windows/DeviceIcon.h"
#include "windows/DevicePhysical.h"

namespace
{
// `fieldName` names the box in a refusal, where the slider's name is not what it shows.
void setUpSlider(juce::Slider& s, const juce::String& name, double max, double value,
                 const juce::String& suffix, int y, const juce::String& fieldName = {})
{
    s.setName(name);
    s.setSliderStyle(juce::Slider::LinearBar);
    s.setRange(0.0, max, 1.0);
    s.setValue(value, juce::dontSendNotification);
    s.setTextValueSuffix(suffix);
    SliderTextBox::readTypedNumbers(s, fieldName);
    s.setBounds(10, y, 100, 25);
}
} // namespace

BeamWindow::BeamWindow(DevicePhysical& p)
    : juce::DialogWindow(TRANS("Beam properties"), mainColour, true, false), plan(p)
{
    setUsingNativeTitleBar(false);
    setTitleBarHeight(20);
    setAlwaysOnTop(true);
    setUpSlider(powerSlider, "Distance", 1000.0, 100.0, " (Power)", 10, TRANS("Power"));
    // A skew below 1 gives low values more of the slider's length: 100 of 1000 sits about 40%
    // along, not 10%.
    powerSlider.setSkewFactor(0.4);
    setUpSlider(directionSlider, "Direction", 360.0, 180.0, " (Direction)", 40);
    setUpSlider(beamWidthSlider, "BeamWidth", 180.0, 30.0, " (Beam degrees)", 70);
    picker = std::make_unique<OmbraColourSelector>(10, false, false, false, 4, 7);
    picker->setBounds(10, 100, 200, 200);
    for (auto* s : {&powerSlider, &directionSlider, &beamWidthSlider})
    {
        s->addListener(this);
        content.addAndMakeVisible(s);
    }
    picker->addChangeListener(this);
    content.addAndMakeVisible(*picker);
    content.setSize(250, 310);
    // The content is a member, so the window must not delete it.
    setContentNonOwned(&content, false);
    setSize(250, 330);
}

BeamWindow::~BeamWindow()
{
    MainWindowKeys::takeOverLaterFrom(*this);
    picker->removeChangeListener(this);
    // Detaches the content while it still exists; members are destroyed before the base class is.
    clearContentComponent();
}

void BeamWindow::sliderValueChanged(juce::Slider* s)
{
    // The value and its flag are stored before the plan is told, so both are in place when it
    // reacts.
    if (s == &powerSlider)
    {
        power = (float)s->getValue();
        powerChanged = true;
    }
    else if (s == &directionSlider)
    {
        direction = (float)s->getValue();
        directionChanged = true;
    }
    else if (s == &beamWidthSlider)
    {
        beamWidth = (float)s->getValue();
        beamWidthChanged = true;
    }
    plan.beamSettingsChanged();
}

void BeamWindow::changeListenerCallback(juce::ChangeBroadcaster*)
{
    // The beam's colour is kept opaque whatever alpha the picker reports.
    colour = picker->getCurrentColour().withAlpha((juce::uint8)0xff);
    colourChanged = true;
    plan.beamSettingsChanged();
}

void BeamWindow::closeButtonPressed()
{
    toggle();
}

bool BeamWindow::escapeKeyPressed()
{
    toggle();
    return true;
}

void BeamWindow::resized()
{
    juce::DialogWindow::resized();
    const int w = getWidth() - 20;
    // The picker is made partway through the constructor, and setting the title bar height before
    // that can already cause a layout.
    for (juce::Component* c : {(juce::Component*)&powerSlider, (juce::Component*)&directionSlider,
                               (juce::Component*)&beamWidthSlider, (juce::Component*)picker.get()})
        if (c != nullptr)
            c->setSize(w, c->getHeight());
}

void BeamWindow::toggle()
{
    // On the desktop only while shown: a hidden native window still costs the program
    // its repaint ticks.
    if (isVisible())
    {
        MainWindowKeys::takeOverFrom(*this);
        setVisible(false);
        removeFromDesktop();
    }
    else
    {
        addToDesktop();
        setVisible(true);
    }
    // Runs on hiding as well as on showing, and puts the window back at its fixed size near the
    // plan's top left corner. While the plan is not showing it has no useful screen position, so
    // the window goes to 10, 10.
    const auto corner = plan.isShowing() ? plan.getScreenPosition() : juce::Point<int>();
    setBounds(corner.x + 10, corner.y + 10, 250, 330);
}

void BeamWindow::loadFrom(const DeviceIcon& icon)
{
    colour = juce::Colour((juce::uint8)icon.red, (juce::uint8)icon.green, (juce::uint8)icon.blue);
    picker->setCurrentColour((juce::uint8)icon.red, (juce::uint8)icon.green, (juce::uint8)icon.blue, 0, 0, 0,
                             0, 0, false);
    // Silent, as a notification would flag the loaded value as an edit and announce it to the
    // plan.
    powerSlider.setValue(icon.power, juce::dontSendNotification);
    directionSlider.setValue(icon.direction, juce::dontSendNotification);
    beamWidthSlider.setValue(icon.beamWidth, juce::dontSendNotification);
    // Taken from the icon, not the slider, which holds values to its range: a power of 1200 shows
    // as 1000 but stays 1200 here.
    power = (float)icon.power;
    direction = (float)icon.direction;
    beamWidth = (float)icon.beamWidth;
    colourChanged = powerChanged = directionChanged = beamWidthChanged = false;
}
