/*
 * Keeps a component's picture in an image at physical pixel scale and repaints only its stale
 * areas before drawing it. The invalidate calls gather those areas in component coordinates; paint
 * clips them to the component, renders them into the image and empties the list. A changed size,
 * scale or opacity, or a released image, starts a new image with everything stale.
 */
#include "ui/CoarseComponentCache.h"

void CoarseComponentCache::install(juce::Component& component)
{
    component.setCachedComponentImage(new CoarseComponentCache(component));
}

void CoarseComponentCache::paint(juce::Graphics& g)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto bounds = owner.getLocalBounds();
    const auto imageBounds = bounds * scale;
    const auto format = owner.isOpaque() ? juce::Image::RGB : juce::Image::ARGB;
    if (!image.isValid() || image.getBounds() != imageBounds || drawnScale != scale ||
        image.getFormat() != format)
    {
        image = juce::Image(format, juce::jmax(1, imageBounds.getWidth()),
                            juce::jmax(1, imageBounds.getHeight()), !owner.isOpaque());
        drawnScale = scale;
        stale = bounds;
    }
    stale.clipTo(bounds);
    if (!stale.isEmpty())
    {
        juce::Graphics ig(image);
        auto& context = ig.getInternalContext();
        context.addTransform(juce::AffineTransform::scale(scale));
        context.clipToRectangleList(stale);
        if (!owner.isOpaque())
        {
            // Replaces the old pixels instead of blending: a transparent fill blended over them
            // would leave the earlier picture showing through.
            context.setFill(juce::Colours::transparentBlack);
            context.fillRect(bounds, true);
            context.setFill(juce::Colours::black);
        }
        owner.paintEntireComponent(ig, true);
        stale.clear();
    }
    g.setColour(juce::Colours::black.withAlpha(owner.getAlpha()));
    // At scale 1.5 a component 100 wide has an image 150 wide, drawn back at 100 / 150.
    g.drawImageTransformed(image,
                           juce::AffineTransform::scale((float)bounds.getWidth() / (float)image.getWidth(),
                                                        (float)bounds.getHeight() / (float)image.getHeight()),
                           false);
}

bool CoarseComponentCache::invalidateAll()
{
    stale = owner.getLocalBounds();
    return true;
}

bool CoarseComponentCache::invalidate(const juce::Rectangle<int>& area)
{
    stale.add(area);
    if (stale.getNumRectangles() > maxPieces)
        stale = stale.getBounds();
    return true;
}
