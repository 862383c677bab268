#include "ui/SliderTextBox.h"

#include "base/TermMsg.h"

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
    TermMsg(slider.getName() + ": \"" + text.substring(0, 40) + "\" " + juce::translate("is not a value") +
                " (" + slider.getTextFromValue(value) + " " + juce::translate("kept") + ")",
            true);
    return value;
}
} // namespace SliderTextBox
