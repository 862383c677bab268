/*
 * Answers repaints from stored images: on a miss the caller's painter draws into a fresh
 * transparent picture, which is kept under a key of what it depends on and copied from then on.
 * Backgrounds and labels are kept apart and only at scale 1, while whole cells are kept at whole
 * scales, with a record per component of what it showed last. All share one byte count, raised
 * before a picture is stored; when the limit would be passed, everything is dropped at once.
 */
#include "ui/CellPictureCache.h"

bool CellPictureCache::drawsDirectly(juce::Graphics& g)
{
    // Backgrounds and labels are made in logical pixels, so even a scale of 2 is drawn directly.
    return g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f;
}

int CellPictureCache::wholeScale(juce::Graphics& g)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const int whole = juce::roundToInt(scale);
    // A scale of 1.5 rounds to 2, differs from it and gives 0; 2.0 gives 2.
    return whole >= 1 && (float)whole == scale ? whole : 0;
}

juce::Rectangle<int> CellPictureCache::coveredArea(const juce::Image& picture)
{
    const juce::Image::BitmapData data(picture, juce::Image::BitmapData::readOnly);
    // The bounds start inside out: the first covered pixel sets all four, and a right edge still
    // at -1 means there was none.
    int left = data.width, right = -1, top = data.height, bottom = -1;
    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
            if (data.getPixelColour(x, y).getAlpha() != 0)
            {
                left = juce::jmin(left, x);
                right = juce::jmax(right, x);
                top = juce::jmin(top, y);
                bottom = juce::jmax(bottom, y);
            }
    if (right < 0)
        return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

void CellPictureCache::clear()
{
    backgrounds.clear();
    texts.clear();
    cells.clear();
    // These records share the pixels of the cell pictures, so keeping them would hold memory that
    // the count no longer shows.
    shown.clear();
    bytes = 0;
}

void CellPictureCache::makeRoomFor(size_t more)
{
    // Must run before the new entry is stored: clearing invalidates iterators and pointers into
    // the maps. A picture larger than the limit is still stored afterwards.
    if (bytes + more > maxBytes)
        clear();
}

void CellPictureCache::drawBackground(juce::Graphics& g, const juce::Button& button, juce::uint64 key,
                                      const Painter& paint)
{
    const int w = button.getWidth(), h = button.getHeight();
    if (drawsDirectly(g) || w <= 0 || h <= 0)
    {
        paint(g);
        return;
    }
    const BackgroundKey k{w, h, key};
    auto found = backgrounds.find(k);
    if (found == backgrounds.end())
    {
        // A 100 by 30 button gets a 104 by 34 picture; moving the origin by the spill lets the
        // painter keep the button's coordinates.
        juce::Image picture(juce::Image::ARGB, w + 2 * spill, h + 2 * spill, true);
        {
            juce::Graphics pg(picture);
            pg.setOrigin(spill, spill);
            paint(pg);
        }
        const size_t cost = (size_t)picture.getWidth() * (size_t)picture.getHeight() * 4;
        makeRoomFor(cost);
        bytes += cost;
        found = backgrounds.emplace(k, picture).first;
    }
    g.setColour(juce::Colours::black); // images are drawn with the colour's opacity
    g.drawImageAt(found->second, -spill, -spill);
}

void CellPictureCache::drawText(juce::Graphics& g, const juce::TextButton& button, const juce::Font& font,
                                juce::Colour colour, const Painter& paint)
{
    const int w = button.getWidth(), h = button.getHeight();
    const auto text = button.getButtonText();
    if (drawsDirectly(g) || w <= 0 || h <= 0 || text.isEmpty())
    {
        if (text.isNotEmpty())
            paint(g);
        return;
    }
    // Gives 0 to 3, so labels that differ only in their joined edges get separate pictures.
    const int connected = (button.isConnectedOnLeft() ? 1 : 0) | (button.isConnectedOnRight() ? 2 : 0);
    const TextKey k{
        text,     w, h, font.getTypefaceName(), font.getHeight(), font.getStyleFlags(), colour.getARGB(),
        connected};
    auto found = texts.find(k);
    if (found == texts.end())
    {
        juce::Image picture(juce::Image::ARGB, w, h, true);
        {
            juce::Graphics pg(picture);
            paint(pg);
        }
        // Most of a cell is not text: only the covered part is kept and copied.
        Label label{{}, {}};
        const auto covered = coveredArea(picture);
        // A clipped image shares the full picture's pixels, so only the copy lets the rest be
        // freed. A label that drew nothing is stored without an image, which saves running its
        // painter again.
        if (!covered.isEmpty())
            label = {picture.getClippedImage(covered).createCopy(), covered.getPosition()};
        const size_t cost = (size_t)covered.getWidth() * (size_t)covered.getHeight() * 4 +
                            (size_t)text.getNumBytesAsUTF8() + sizeof(Label);
        makeRoomFor(cost);
        bytes += cost;
        found = texts.emplace(k, std::move(label)).first;
    }
    if (found->second.image.isValid())
    {
        g.setColour(juce::Colours::black);
        g.drawImageAt(found->second.image, found->second.at.x, found->second.at.y);
    }
}

void CellPictureCache::drawCell(juce::Graphics& g, const juce::Component& cell, const CellKey& key,
                                const Painter& paint)
{
    const int w = cell.getWidth(), h = cell.getHeight();
    if (w <= 0 || h <= 0)
        return;
    const int scale = wholeScale(g);
    if (scale == 0)
    {
        const juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(0, 0, w, h);
        paint(g);
        return;
    }
    // The address is only a key and is never followed; what the cell shows is still compared
    // below.
    auto at = shown.find(&cell);
    if (at == shown.end())
    {
        makeRoomFor(sizeof(Shown));
        bytes += sizeof(Shown);
        at = shown.emplace(&cell, Shown{}).first;
    }
    auto* last = &at->second;
    // A new record has no picture yet, so it goes on to the search.
    if (last->picture.isNull() || last->scale != scale || last->width != w || last->height != h ||
        !(last->key == key))
    {
        const WholeKey k{scale,
                         w,
                         h,
                         key.background,
                         key.textColour,
                         key.flags,
                         key.font.getHeight(),
                         key.font.getStyleFlags(),
                         key.text,
                         key.font.getTypefaceName()};
        auto found = cells.find(k);
        if (found == cells.end())
        {
            juce::Image picture(juce::Image::ARGB, w * scale, h * scale, true);
            {
                juce::Graphics pg(picture);
                // At scale 2 a 50 by 20 cell fills 100 by 40 pixels while its painter works in
                // logical coordinates.
                pg.addTransform(juce::AffineTransform::scale((float)scale));
                paint(pg);
            }
            const size_t cost = (size_t)picture.getWidth() * (size_t)picture.getHeight() * 4 +
                                (size_t)key.text.getNumBytesAsUTF8() + sizeof(WholeKey) + sizeof(Shown);
            // This may empty the records too and leave `last` dangling, so it is fetched again
            // before it is written.
            makeRoomFor(cost);
            bytes += cost;
            found = cells.emplace(k, picture).first;
            last = &shown[&cell]; // room may have been made
        }
        *last = {scale, w, h, key, found->second};
    }
    g.setColour(juce::Colours::black);
    if (scale == 1)
        g.drawImageAt(last->picture, 0, 0);
    else // undoes the context's scale: the pixels land one to one
        g.drawImageTransformed(last->picture, juce::AffineTransform::scale(1.0f / (float)scale));
}
