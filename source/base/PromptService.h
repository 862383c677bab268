#pragma once

#include <juce_core/juce_core.h>

#include <vector>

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

    // A text field of a form: its name, the label shown beside it (none when empty)
    // and its text, which holds what was typed once the form has been answered.
    struct Field
    {
        juce::String name, label, text;
    };

    juce::String title;
    juce::String text;
    juce::StringArray buttons{"OK"};
    Icon icon = Icon::none;
    std::vector<Field> fields;
};

// What shows the boxes: the program installs its alert windows, tests a scripted
// host so that nothing blocks on a modal loop.
class PromptHost
{
public:
    virtual ~PromptHost() = default;
    // The index of the button pressed. Called on whatever thread asked.
    virtual int showPrompt(const PromptRequest& request) = 0;
    // A box with text fields: leaves the typed texts in the request's fields. Hosts
    // that type nothing answer it as a plain box.
    virtual int showForm(PromptRequest& request) { return showPrompt(request); }
};

// Every alert box of the program goes through here, to the installed host. With no
// host (a headless run) the box is written to the console log and the first button
// is the answer.
class PromptService
{
public:
    static int show(const PromptRequest& request);
    // A box with the request's text fields; afterwards they hold what was typed. The
    // first button answers with Return, the last (of two or more) with Escape.
    static int showForm(PromptRequest& request);

    // A box with one "OK" button.
    static void showMessage(const juce::String& title, const juce::String& text,
                            PromptRequest::Icon icon = PromptRequest::Icon::none);

    // "Yes" / "No"; true for "Yes".
    static bool askYesNo(const juce::String& title, const juce::String& text,
                         PromptRequest::Icon icon = PromptRequest::Icon::question);

    // "OK" / "Cancel"; true for "OK".
    static bool askOkCancel(const juce::String& title, const juce::String& text,
                            PromptRequest::Icon icon = PromptRequest::Icon::question);

    // Installs the host (null for none) and returns the one it replaces; the caller
    // keeps the host alive while it is installed.
    static PromptHost* setHost(PromptHost* host);
};
