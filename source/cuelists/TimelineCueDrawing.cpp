/*
 * Paints one cue in layers, later ones over earlier ones: the filled envelope, the lines of the
 * timed categories, the caption, then the marks for a missing fade-out and a trigger. Envelope and
 * caption use the span's figures in seconds, the lines use the timings in ms, so only these divide
 * by 1000 after multiplying with the zoom.
 */
#include "cuelists/TimelineCueDrawing.h"

#include "ui/AppFonts.h"
#include "ui/ColourScheme.h"

#include <algorithm>
#include <vector>

std::optional<TimelineHandles> TimelineCueDrawing::draw(juce::Graphics& g, const Cue& cue, int x, int y,
                                                        int h, double zoom, float scroll)
{
    const auto& s = cue.span;
    const auto c = cue.colour;
    const float fx = (float)x, fy = (float)y, fh = (float)h, z = (float)zoom;
    // With a fade-in of 1 s, fade-in + hold of 3 s and a fade-out of 2 s at zoom 50, the outline
    // reaches the top at x + 51, leaves it at x + 150 and is down again at x + 250.
    juce::Path envelope;
    envelope.startNewSubPath(fx + 1, fy + fh);
    envelope.lineTo(fx + 1 + s.minFadeIn * z, fy);
    envelope.lineTo(fx + s.maxInHold * z, fy);
    envelope.lineTo(fx + (s.maxInHold + s.longestOut) * z, fy + fh);
    envelope.closeSubPath();
    g.setColour(c);
    g.fillPath(envelope);

    std::optional<TimelineHandles> handles;
    if (cue.timings != nullptr)
    {
        std::vector<juce::Line<float>> drawn;
        // Categories with equal timings give the same slopes. Each is drawn once, since a
        // half-transparent line laid over itself would grow darker.
        const auto drawOnce = [&](juce::Line<float> line)
        {
            for (const auto& d : drawn)
                if (d.getStart() == line.getStart() && d.getEnd() == line.getEnd())
                    return;
            drawn.push_back(line);
            g.drawLine(line, 1.5f);
        };
        for (const auto& t : cue.timings->timings)
        {
            if (!t.timed)
                continue;
            // A negative fade-out is held to 0, so that its line drops straight down where the
            // hold ends.
            const float inPx = (float)(t.inMs * zoom / 1000.0), holdPx = (float)(t.holdMs * zoom / 1000.0),
                        outPx = std::max(0.0f, (float)(t.outMs * zoom / 1000.0));
            g.setColour(darkestColour.withAlpha((juce::uint8)0x80));
            if (t.category == cue.editedCategory)
            {
                if (cue.selected)
                    g.setColour(textColour.withAlpha((juce::uint8)0xcc));
                g.drawLine(fx + 1 + inPx, fy, fx + 1 + inPx + holdPx, fy, 1.5f);
                if (cue.selected)
                {
                    handles = TimelineLayout::handles(t, x, y, h, scroll, zoom);
                    // The handles are in content coordinates for hit tests; taking the scroll off
                    // again gives their place on screen.
                    for (const auto& r : {handles->fadeIn, handles->hold, handles->fadeOut})
                        g.fillEllipse(r.translated(-(int)scroll, 0).toFloat());
                }
            }
            drawOnce({fx + 1, fy + fh, fx + 1 + inPx, fy});
            drawOnce({fx + inPx + holdPx, fy, fx + inPx + holdPx + outPx, fy + fh});
        }
    }

    g.setColour(textColour.withAlpha((juce::uint8)0xcc));
    g.setFont(AppFonts::arial(defFontSz));
    // The box is 1000 px wide around the middle of the envelope, so a caption may be wider than
    // its cue. For 5 s at zoom 50 the middle is x + 125 and the box starts at x - 375.
    g.drawText(s.caption, x + (int)((s.maxInHold + s.longestOut) * zoom) / 2 - 500,
               y - 8 + (cue.odd ? 0 : 16), 1000, h, juce::Justification::centred);

    if (s.noFade())
    {
        // The colour runs out over 30 px at every zoom, as there is no fade time to scale.
        const float from = fx + s.maxInHold * z;
        g.setGradientFill(juce::ColourGradient(c, from, 0.0f, c.withAlpha(0.0f), from + 30.0f, 0.0f, false));
        g.fillRect(x + (int)(s.maxInHold * zoom), y, 30, h);
    }

    if (s.hasTrigger)
    {
        g.setColour(juce::Colours::black.withAlpha((juce::uint8)0x80));
        g.drawLine(fx, fy, fx, fy + fh, 1.0f);
        g.setColour(juce::Colours::white.withAlpha((juce::uint8)0xbf));
        const juce::Rectangle<int> circle(x - 8, y + h / 5 - 8, 16, 16);
        g.fillEllipse(circle.toFloat());
        g.setColour(textInvColour);
        g.setFont(AppFonts::arial(defFontSz));
        g.drawText("E", circle, juce::Justification::centred);
    }
    return handles;
}
