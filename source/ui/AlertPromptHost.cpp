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

int showModal(const PromptRequest& request)
{
    juce::AlertWindow window(request.title, request.text, toJuceIcon(request.icon));
    for (int i = 0; i < request.buttons.size(); ++i)
        window.addButton(request.buttons[i], i + 1);
    if (request.buttons.isEmpty())
        window.addButton("OK", 1);
    const int result = window.runModalLoop();
    return juce::jmax(0, result - 1);
}
// The first button answers Return, the last one Escape.
int showModalForm(PromptRequest& form)
{
    juce::AlertWindow window(form.title, form.text, toJuceIcon(form.icon));
    for (const auto& field : form.fields)
        window.addTextEditor(field.name, field.text, field.label);
    const int numButtons = form.buttons.size();
    for (int i = 0; i < numButtons; ++i)
    {
        juce::KeyPress key;
        if (i == 0)
            key = juce::KeyPress(juce::KeyPress::returnKey);
        else if (i == numButtons - 1)
            key = juce::KeyPress(juce::KeyPress::escapeKey);
        window.addButton(form.buttons[i], i + 1, key);
    }
    const int result = window.runModalLoop();
    for (auto& field : form.fields)
        field.text = window.getTextEditorContents(field.name);
    return juce::jmax(0, result - 1);
}
} // namespace

int AlertPromptHost::showForm(PromptRequest& form)
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm == nullptr || !mm->isThisTheMessageThread())
    {
        TermMsg("Error: " + form.title + ": " + form.text);
        return -1;
    }
    return showModalForm(form);
}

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
