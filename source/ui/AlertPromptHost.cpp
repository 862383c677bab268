#include "ui/AlertPromptHost.h"

#include "base/TermMsg.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
juce::MessageBoxIconType toJuceIcon(PromptRequest::Icon icon)
{
    switch (icon)
    {
    case PromptRequest::Icon::info:
        return juce::MessageBoxIconType::InfoIcon;
    case PromptRequest::Icon::warning:
        return juce::MessageBoxIconType::WarningIcon;
    case PromptRequest::Icon::question:
        return juce::MessageBoxIconType::QuestionIcon;
    case PromptRequest::Icon::none:
        break;
    }
    return juce::MessageBoxIconType::NoIcon;
}

int showModal(const PromptRequest& request, PromptRequest* form = nullptr)
{
    juce::AlertWindow window(request.title, request.text, toJuceIcon(request.icon));
    if (form != nullptr)
        for (const auto& field : form->fields)
            window.addTextEditor(field.name, field.text, field.label);
    const int count = request.buttons.size();
    for (int i = 0; i < count; ++i)
    {
        // A form answers its first button with Return and its last with Escape.
        const auto key = form == nullptr  ? juce::KeyPress()
                         : i == 0         ? juce::KeyPress(juce::KeyPress::returnKey)
                         : i == count - 1 ? juce::KeyPress(juce::KeyPress::escapeKey)
                                          : juce::KeyPress();
        window.addButton(request.buttons[i], i + 1, key);
    }
    if (request.buttons.isEmpty())
        window.addButton("OK", 1);
    const int result = window.runModalLoop();
    if (form != nullptr)
        for (auto& field : form->fields)
            field.text = window.getTextEditorContents(field.name);
    return juce::jmax(0, result - 1);
}
} // namespace

int AlertPromptHost::showPrompt(const PromptRequest& request)
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm != nullptr && mm->isThisTheMessageThread())
        return showModal(request);

    // Never block another thread on a modal loop: log it and show it later.
    TermMsg("Error: " + request.title + ": " + request.text);
    if (mm != nullptr)
    {
        PromptRequest copy = request;
        juce::MessageManager::callAsync([copy] { showModal(copy); });
    }
    return 0;
}

int AlertPromptHost::showForm(PromptRequest& request)
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm != nullptr && mm->isThisTheMessageThread())
        return showModal(request, &request);
    TermMsg("Error: " + request.title + ": " + request.text);
    return juce::jmax(0, request.buttons.size() - 1);
}
