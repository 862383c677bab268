#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// One question or message box for the user. Buttons are in display order; the
// answer is the index of the button pressed.
struct PromptRequest
{
    enum class Icon
    {
        none,
        info,
        warning,
        question
    };

    juce::String title;
    juce::String text;
    juce::StringArray buttons{"OK"};
    Icon icon = Icon::none;
};

// Every alert box of the program goes through here. Tests install a responder so
// that nothing blocks on a modal loop; without one, boxes are modal on the message
// thread, and a box asked for from any other thread is posted there (and logged)
// while the caller gets the first button.
class PromptService
{
public:
    using Responder = std::function<int(const PromptRequest&)>;

    static int show(const PromptRequest& request);

    // A box with one "OK" button.
    static void showMessage(const juce::String& title, const juce::String& text,
                            PromptRequest::Icon icon = PromptRequest::Icon::none);

    // "Yes" / "No"; true for "Yes".
    static bool askYesNo(const juce::String& title, const juce::String& text,
                         PromptRequest::Icon icon = PromptRequest::Icon::question);

    // "OK" / "Cancel"; true for "OK".
    static bool askOkCancel(const juce::String& title, const juce::String& text,
                            PromptRequest::Icon icon = PromptRequest::Icon::question);

    static void setResponder(Responder responder);
    static void clearResponder();
};
