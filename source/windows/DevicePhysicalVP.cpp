/*
 * Scrolls and zooms the stage plan. The plan sits in a holder that takes on its transformed size,
 * and the viewport scrolls that holder. Slider moves reach the plan through setZoom, and a resize
 * of the viewport makes the plan recalculate its size; both skip the plan until setPlan has run.
 */
#include "windows/DevicePhysicalVP.h"

#include "database/ThingModel.h"
#include "ui/ColourScheme.h"
#include "windows/DevicePhysical.h"
#include "windows/PhysicalLayout.h"

void TransformHolder::childBoundsChanged(juce::Component* child)
{
    if (child == nullptr)
        return;
    // A plan of 1000 x 600 scaled by 0.5 gives a holder of 500 x 300, so the scroll range follows
    // the zoomed size.
    const auto bounds = child->getBounds();
    setBounds(child->isTransformed() ? bounds.transformedBy(child->getTransform()) : bounds);
}

DevicePhysicalVP::DevicePhysicalVP() : ColouredViewport(mainColour)
{
    zoomSlider.setSliderStyle(juce::Slider::LinearHorizontal);
    zoomSlider.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    zoomSlider.setRange(PhysicalLayout::minZoom, PhysicalLayout::maxZoom);
    // Puts zoom 1.0 at the middle of the track, wherever it lies between the limits.
    zoomSlider.setSkewFactorFromMidPoint(1.0);
    zoomSlider.setColour(juce::Slider::backgroundColourId, juce::Colours::transparentBlack);
    zoomSlider.setBounds(5, 5, 160, 14);
    zoomSlider.addListener(this);
    addChildComponent(zoomSlider);
}

DevicePhysicalVP::~DevicePhysicalVP()
{
    zoomSlider.removeListener(this);
    // The viewport was told not to delete its content, so it lets go of the holder before both are
    // deleted here.
    setViewedComponent(nullptr, false);
    delete plan;
    delete holder;
}

void DevicePhysicalVP::setPlan(DevicePhysical* newPlan, float zoom)
{
    plan = newPlan;
    holder = new TransformHolder();
    holder->addAndMakeVisible(plan);
    holder->setBounds(plan->getBounds());
    setViewedComponent(holder, false);
    plan->setViewport(this);
    zoomSlider.setValue(zoom, juce::sendNotificationAsync);
}

void DevicePhysicalVP::resized()
{
    juce::Viewport::resized();
    if (plan != nullptr)
        plan->recalculateSize();
}

void DevicePhysicalVP::sliderValueChanged(juce::Slider*)
{
    if (plan != nullptr)
        plan->setZoom((float)zoomSlider.getValue());
}

void DevicePhysicalVP::sliderDragEnded(juce::Slider*)
{
    ThingModel().saveThings("DeviceWindowZoom", {juce::String((float)zoomSlider.getValue())});
}
