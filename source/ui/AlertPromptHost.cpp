#include "ui/AlertPromptHost.h"

#include "base/TermMsg.h"
#include "ui/FormWindow.h"
#include "ui/ModalLoop.h"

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

// The answer nobody chose: Escape, the box closed, or no box shown at all. The last
// button is the one that changes nothing (Cancel, No) unless the box names another.
int unchosenAnswer(const PromptRequest& request)
{
    if (request.unchosenAnswer >= 0)
        return request.unchosenAnswer;
    return juce::jmax(0, request.buttons.size() - 1);
}

// The first button answers Return, the last one Escape; JUCE's 0 (Escape, or the
// box closed from its title bar) is the last one too. A box that names its own
// unchosen answer leaves Escape to JUCE, which closes it with 0.
void addButtons(juce::AlertWindow& window, const PromptRequest& request)
{
    const auto& buttons = request.buttons;
    const bool escapeIsLastButton = request.unchosenAnswer < 0;
    const int numButtons = buttons.size();
    for (int i = 0; i < numButtons; ++i)
    {
        juce::KeyPress key;
        if (i == 0)
            key = juce::KeyPress(juce::KeyPress::returnKey);
        else if (i == numButtons - 1 && escapeIsLastButton)
            key = juce::KeyPress(juce::KeyPress::escapeKey);
        window.addButton(buttons[i], i + 1, key);
    }
    if (numButtons == 0)
        window.addButton("OK", 1, juce::KeyPress(juce::KeyPress::returnKey));
}

int answerOf(int modalResult, const PromptRequest& request)
{
    return modalResult <= 0 ? unchosenAnswer(request) : modalResult - 1;
}

int showModal(const PromptRequest& request)
{
    juce::AlertWindow window(request.title, request.text, toJuceIcon(request.icon));
    addButtons(window, request);
    return answerOf(ModalLoop::run(window, request.afterAWait ? ModalLoop::KeysTypedBefore::passItBy
                                                              : ModalLoop::KeysTypedBefore::reachIt),
                    request);
}

int showModalForm(PromptRequest& form)
{
    FormWindow window(form.title, form.text, toJuceIcon(form.icon));
    for (const auto& field : form.fields)
        window.addTextEditor(field.name, field.text, field.label);
    addButtons(window, form);
    const int result = ModalLoop::run(window);
    for (auto& field : form.fields)
        field.text = window.getTextEditorContents(field.name);
    return answerOf(result, form);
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
    return unchosenAnswer(request);
}
