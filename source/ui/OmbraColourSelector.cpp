/*
 * Builds a colour picker whose sliders, colour space and hue strip edit one shared
 * OmbraColourModel. A mouse edit writes the model directly and then calls the selector's update();
 * a slider edit arrives through sliderValueChanged and setCurrentColour. update() pushes the model
 * back into the sliders, markers and preview and can queue a change message for the listeners.
 * Sliders set this way report back later, and the circle ends there because the model then finds
 * nothing new.
 */
#include "ui/OmbraColourSelector.h"

#include "ui/ColourScheme.h"
#include "ui/SliderTextBox.h"

//==============================================================================
OmbraColourComponentSlider::OmbraColourComponentSlider(const juce::String& name)
    : juce::Slider(name), componentName(name)
{
    // Whole steps from 0 to 255 match the 8-bit component behind the slider.
    setRange(0.0, 255.0, 1.0);
    setSliderStyle(juce::Slider::LinearBar);
    setTextBoxStyle(juce::Slider::TextBoxLeft, false, 35, 25);
}

juce::String OmbraColourComponentSlider::getTextFromValue(double value)
{
    return OmbraColourModel::sliderText(componentName, value);
}

// A text under another field's name goes to refuse, which returns the level the slider has. A
// number is read within the slider's own range, so 300 is held to 255; the empty field name makes
// read use the slider's name.
double OmbraColourComponentSlider::getValueFromText(const juce::String& text)
{
    if (const auto number = OmbraColourModel::sliderNumberText(componentName, text))
        return SliderTextBox::read(*this, *number,
                                   TypedNumber{{}, {}, getMinimum(), getMaximum(), getInterval()});
    return SliderTextBox::refuse(*this, text);
}

//==============================================================================
OmbraHueSelectorMarker::OmbraHueSelectorMarker()
{
    // Lets a press on the marker reach the strip below it, which does the dragging.
    setInterceptsMouseClicks(false, false);
}

// Two triangles point inwards from the left and right sides; in a marker 40 wide their tips are at
// 12 and 28, leaving the hue visible between them.
void OmbraHueSelectorMarker::paint(juce::Graphics& g)
{
    const float w = (float)getWidth(), h = (float)getHeight();
    juce::Path p;
    p.addTriangle(1.0f, 1.0f, w * 0.3f, h * 0.5f, 1.0f, h - 1.0f);
    p.addTriangle(w - 1.0f, 1.0f, w * 0.7f, h * 0.5f, w - 1.0f, h - 1.0f);
    g.setColour(juce::Colours::white.withAlpha((juce::uint8)0xbf));
    g.fillPath(p);
    g.setColour(juce::Colours::black.withAlpha((juce::uint8)0xbf));
    g.strokePath(p, juce::PathStrokeType(1.2f));
}

OmbraHueSelectorComp::OmbraHueSelectorComp(OmbraColourSelector& o, int e) : owner(o), edge(e)
{
    addAndMakeVisible(marker);
}

void OmbraHueSelectorComp::paint(juce::Graphics& g)
{
    const int H = getHeight(), W = getWidth();
    const auto clip = g.getClipBounds();
    const int span = H - 2 * edge;
    if (span <= 0)
        return;
    // Draws one line per hue and just the rows inside the clip, so a moved marker costs a few
    // rows. Row and hue relate as in hueFromMouse: the colour under the pointer is the one picked.
    for (int y = juce::jmin(clip.getBottom(), H - edge) - 1; y >= juce::jmax(edge, clip.getY()); --y)
    {
        g.setColour(juce::Colour((float)(y - edge) / (float)span, 1.0f, 1.0f, (juce::uint8)0xff));
        g.fillRect(edge, y, W - 2 * edge, 1);
    }
}

// Called by update() as well, to move the marker after a hue change that leaves the size alone.
void OmbraHueSelectorComp::resized()
{
    marker.setBounds(OmbraColourModel::hueMarkerBounds(owner.model.h, edge, getWidth(), getHeight()));
}

void OmbraHueSelectorComp::mouseDown(const juce::MouseEvent& e)
{
    owner.dragging = true;
    // Makes a click without movement pick the hue under it.
    mouseDrag(e);
}

void OmbraHueSelectorComp::mouseDrag(const juce::MouseEvent& e)
{
    if (owner.model.setHue(OmbraColourModel::hueFromMouse((float)e.y, edge, getHeight())))
        owner.update(true);
}

// Clears the flag before taking the final position, so listeners told of a last change find
// isDragging() false.
void OmbraHueSelectorComp::mouseUp(const juce::MouseEvent& e)
{
    owner.dragging = false;
    mouseDrag(e);
}

//==============================================================================
OmbraColourSpaceMarker::OmbraColourSpaceMarker()
{
    setInterceptsMouseClicks(false, false);
}

void OmbraColourSpaceMarker::paint(juce::Graphics& g)
{
    const float w = (float)getWidth(), h = (float)getHeight();
    // A dark ring around a light one keeps the marker visible on both bright and dark colours.
    g.setColour(juce::Colour(0xff1a1a1a));
    g.drawEllipse(1.0f, 1.0f, w - 2.0f, h - 2.0f, 1.0f);
    g.setColour(juce::Colour(0xffe6e6e6));
    g.drawEllipse(2.0f, 2.0f, w - 4.0f, h - 4.0f, 1.0f);
}

OmbraColourSpaceView::OmbraColourSpaceView(OmbraColourSelector& o, int e) : owner(o), edge(e)
{
    addAndMakeVisible(marker);
    setMouseCursor(juce::MouseCursor::CrosshairCursor);
}

// The image depends on the hue and the size alone, so it is kept while saturation and brightness
// are dragged. It is built at half size and stretched when drawn, which cuts the pixels to compute
// to about a quarter.
void OmbraColourSpaceView::paint(juce::Graphics& g)
{
    if (!colours.isValid())
    {
        // At least one pixel each way, as an image cannot have a zero size.
        const int w = juce::jmax(1, getWidth() / 2), h = juce::jmax(1, getHeight() / 2);
        colours = juce::Image(juce::Image::ARGB, w, h, false);
        // Lives until the end of this block, so its pixel access is released before drawImage
        // reads the image.
        juce::Image::BitmapData pixels(colours, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < h; ++y)
        {
            const float bri = 1.0f - (float)y / (float)h;
            for (int x = 0; x < w; ++x)
                pixels.setPixelColour(
                    x, y, juce::Colour(owner.model.h, (float)x / (float)w, bri, (juce::uint8)0xff));
        }
    }
    // drawImage uses the opacity of the current colour, so it is set to full here.
    g.setOpacity(1.0f);
    g.drawImage(colours, edge, edge, getWidth() - 2 * edge, getHeight() - 2 * edge, 0, 0, colours.getWidth(),
                colours.getHeight());
}

// The image is dropped here because updateIfNeeded does so for a new hue, not for a new size.
void OmbraColourSpaceView::resized()
{
    colours = {};
    updateIfNeeded();
}

// A changed hue drops the image and asks for a repaint, and the next paint rebuilds it. The marker
// is placed in either case, since saturation, brightness or size may have changed alone.
void OmbraColourSpaceView::updateIfNeeded()
{
    if (lastHue != owner.model.h)
    {
        lastHue = owner.model.h;
        colours = {};
        repaint();
    }
    marker.setBounds(OmbraColourModel::colourSpaceMarkerBounds(owner.model.s, owner.model.v, edge, getWidth(),
                                                               getHeight()));
}

void OmbraColourSpaceView::mouseDown(const juce::MouseEvent& e)
{
    owner.dragging = true;
    mouseDrag(e);
}

void OmbraColourSpaceView::mouseDrag(const juce::MouseEvent& e)
{
    const auto sv =
        OmbraColourModel::saturationBrightnessFromMouse(e.position, edge, getWidth(), getHeight());
    if (owner.model.setSaturationBrightness(sv.x, sv.y))
        owner.update(true);
}

// The release position is not read again; the last press or drag has set the value.
void OmbraColourSpaceView::mouseUp(const juce::MouseEvent&)
{
    owner.dragging = false;
}

//==============================================================================
OmbraColourSelector::OmbraColourSelector(int sections, bool cmyMode, bool showAmber, bool showWhite, int edge,
                                         int gapAroundColourSpace)
    : model(cmyMode, showAmber, showWhite), sectionsToShow(sections), edgeGap(edge)
{
    if (sectionsToShow & OmbraColourModel::showSliders)
    {
        // A slider's place in the list is its index in the model; update() and sliderValueChanged
        // rely on this.
        for (int i = 0; i < model.numSliders(); ++i)
        {
            auto slider = std::make_unique<OmbraColourComponentSlider>(TRANS(model.sliderName(i)));
            slider->addListener(this);
            addAndMakeVisible(*slider);
            sliders.push_back(std::move(slider));
        }
    }
    // The two views are created together, so testing colourSpace for null covers hueSelector too.
    if (sectionsToShow & OmbraColourModel::showColourspace)
    {
        colourSpace = std::make_unique<OmbraColourSpaceView>(*this, gapAroundColourSpace);
        addAndMakeVisible(*colourSpace);
        hueSelector = std::make_unique<OmbraHueSelectorComp>(*this, gapAroundColourSpace);
        addAndMakeVisible(*hueSelector);
    }
    update(true);
}

OmbraColourSelector::~OmbraColourSelector()
{
    // A change still queued reaches the listeners before the parts go.
    dispatchPendingMessages();
    // The views hold references to this selector and the sliders have it as listener, so they go
    // while its model still exists.
    hueSelector.reset();
    colourSpace.reset();
    sliders.clear();
}

// When the model reports no change, neither the parts nor the listeners hear of the call, whatever
// `notify` says.
void OmbraColourSelector::setCurrentColour(juce::uint8 red, juce::uint8 green, juce::uint8 blue,
                                           juce::uint8 amber, juce::uint8 white, juce::uint8 cyan,
                                           juce::uint8 magenta, juce::uint8 yellow, bool notify)
{
    if (model.setCurrentColour(red, green, blue, amber, white, cyan, magenta, yellow))
        update(notify);
}

void OmbraColourSelector::update(bool notify)
{
    for (size_t i = 0; i < sliders.size(); ++i)
    {
        const auto c = model.componentForSlider((int)i);
        // The listener call comes later, by which time the model and the sliders agree, so
        // setCurrentColour stops at its comparison.
        sliders[i]->setValue(c ? (double)model.componentValue(*c) : 0.0, juce::sendNotificationAsync);
    }

    if (colourSpace != nullptr)
    {
        colourSpace->updateIfNeeded();
        hueSelector->resized();
    }

    if (sectionsToShow & OmbraColourModel::showColourAtTop)
        repaint(previewArea);

    if (notify)
        sendChangeMessage();
}

void OmbraColourSelector::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour(darkestColour);
    g.fillRoundedRectangle(bounds, 6.0f);
    g.setColour(juce::Colours::black);
    g.drawRoundedRectangle(bounds, 6.0f, 0.5f);

    // Without this section computeLayout gives the preview no usable height.
    if (sectionsToShow & OmbraColourModel::showColourAtTop)
    {
        g.setColour(model.previewColour());
        g.fillRect(previewArea);
    }
}

void OmbraColourSelector::resized()
{
    const auto layout =
        OmbraColourModel::computeLayout(getWidth(), getHeight(), sectionsToShow, edgeGap, model.numSliders());
    previewArea = layout.previewArea;
    if (colourSpace != nullptr)
    {
        colourSpace->setBounds(layout.colourSpace);
        hueSelector->setBounds(layout.hueStrip);
    }
    // Both lists are empty without the slider section and hold numSliders() entries with it.
    for (size_t i = 0; i < sliders.size() && i < layout.sliders.size(); ++i)
        sliders[i]->setBounds(layout.sliders[i]);
}

// Sends the stored components with one replaced: moving slider 2 to 90 in RGB mode passes the
// stored red and green with blue 90. The values go through setCurrentColour so that h, s and v
// follow.
void OmbraColourSelector::sliderValueChanged(juce::Slider* slider)
{
    for (size_t i = 0; i < sliders.size(); ++i)
    {
        if (sliders[i].get() != slider)
            continue;
        juce::uint8 c[8];
        model.applySliderValue((int)i, slider->getValue(), c);
        setCurrentColour(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], true);
        break;
    }
    // Joins a message already queued by update(), since a ChangeBroadcaster delivers pending
    // messages as one.
    sendChangeMessage();
}

void OmbraColourSelector::sliderDragStarted(juce::Slider*)
{
    dragging = true;
}

// Sends a message even if the value stayed the same, so listeners learn that the drag is over.
void OmbraColourSelector::sliderDragEnded(juce::Slider*)
{
    dragging = false;
    sendChangeMessage();
}
