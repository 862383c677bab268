#include "ui/SliderTextBox.h"

namespace SliderTextBox
{
namespace
{
// Stateless, so one serves every box; it is told of the editor and the parts inside it.
struct WholeTextOnDoubleClick : juce::MouseListener
{
    void mouseDoubleClick(const juce::MouseEvent& e) override
    {
        auto* editor = dynamic_cast<juce::TextEditor*>(e.eventComponent);
        if (editor == nullptr && e.eventComponent != nullptr)
            editor = e.eventComponent->findParentComponentOfClass<juce::TextEditor>();
        if (editor != nullptr)
            editor->selectAll();
    }
};
WholeTextOnDoubleClick wholeText;

// How the console names the slider: its name, else the unit its box shows ("(pan)").
juce::String fieldName(const juce::Slider& slider)
{
    if (slider.getName().isNotEmpty())
        return slider.getName();
    if (slider.getTextValueSuffix().trim().isNotEmpty())
        return slider.getTextValueSuffix().trim();
    return slider.getComponentID();
}

// The middle of the first run of the slider's steps whose text is the one typed (a
// range's name, "Speed 75% | 90.0 bpm" from 7496 to 7504). Sliders of more steps than
// an operator could tell apart by their text are not searched.
std::optional<double> shownValue(juce::Slider& slider, const juce::String& text)
{
    const auto typed = text.trim();
    const double step = slider.getInterval();
    if (typed.isEmpty() || step <= 0.0)
        return std::nullopt;
    const double steps = std::floor((slider.getMaximum() - slider.getMinimum()) / step + 1e-9);
    if (steps > 100000.0)
        return std::nullopt;
    const auto shows = [&](int i)
    { return slider.getTextFromValue(slider.getMinimum() + i * step).trim().equalsIgnoreCase(typed); };
    int first = 0;
    while (first <= (int)steps && !shows(first))
        ++first;
    if (first > (int)steps)
        return std::nullopt;
    int last = first;
    while (last + 1 <= (int)steps && shows(last + 1))
        ++last;
    return slider.getMinimum() + (first + (last - first) / 2) * step;
}
} // namespace

void selectAllOnDoubleClick(juce::Label& box)
{
    auto* label = &box;
    box.onEditorShow = [label]
    {
        if (auto* editor = label->getCurrentTextEditor())
            editor->addMouseListener(&wholeText, true);
    };
}

double refuse(juce::Slider& slider, const juce::String& text)
{
    const auto value = slider.getValue();
    TypedNumber::refuse(fieldName(slider), text, slider.getTextFromValue(value));
    return value;
}

double read(juce::Slider& slider, const juce::String& text, TypedNumber field,
            const std::function<double(double)>& toValue)
{
    if (field.name.isEmpty())
        field.name = fieldName(slider);
    // A slider holds a value set beyond its range at the nearer end; a typed number is
    // held the same way ("150" in a level is full). Only text that is no number is
    // refused.
    field.heldToRange = true;
    const bool isNumber =
        TypedNumber::parse(text, field.unit).has_value() ||
        (field.otherUnit.isNotEmpty() && TypedNumber::parse(text, field.otherUnit).has_value());
    if (!isNumber)
        if (const auto shown = shownValue(slider, text))
            return *shown;
    const auto value = slider.getValue();
    if (const auto typed = field.read(text, slider.getTextFromValue(value)))
        return toValue ? toValue(*typed) : *typed;
    return value;
}

void readTypedNumbers(juce::Slider& slider, const juce::String& name)
{
    auto* s = &slider;
    slider.valueFromTextFunction = [s, name](const juce::String& text)
    {
        return read(
            *s, text,
            TypedNumber{name, s->getTextValueSuffix(), s->getMinimum(), s->getMaximum(), s->getInterval()});
    };
}
} // namespace SliderTextBox
