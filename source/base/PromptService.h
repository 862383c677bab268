#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// One single-line text editor of a form: read back by its name, shown with its label.
struct PromptField
{
    juce::String name;
    juce::String label;
    juce::String text;
};

// One question or message box for the user. Buttons are in display order; the
// answer is the index of the button pressed. A form also carries text editors.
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
    std::vector<PromptField> fields;
    // The answer when nobody chose (Escape, or the box closed): -1 for the last
    // button, the one that changes nothing. A box whose buttons all change something
    // names an index past them, which its caller takes as "keep what is".
    int unchosenAnswer = -1;
    // The box follows a wait the operator did not ask for (another program's lock):
    // keys they typed meanwhile were not typed at it, and reach what had the keys once
    // it is answered.
    bool afterAWait = false;

    // The text of the field of that name; empty when there is none.
    juce::String fieldText(const juce::String& name) const;
};

// What shows the boxes: the program installs its alert windows, tests a scripted
// host so that nothing blocks on a modal loop.
class PromptHost
{
public:
    virtual ~PromptHost() = default;
    // The index of the button pressed. Called on whatever thread asked.
    virtual int showPrompt(const PromptRequest& request) = 0;
    // A form: the fields' texts are replaced by what was typed. -1 when no form
    // could be shown (the texts then stay as they were). By default a host shows it
    // as a plain box, leaving the texts.
    virtual int showForm(PromptRequest& form) { return showPrompt(form); }
};

// Every alert box of the program goes through here, to the installed host. With no
// host (a headless run) the box is written to the console log and the first button
// is the answer.
class PromptService
{
public:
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

    // A box with the request's text fields and buttons; afterwards the fields hold what
    // was typed. The answer is the button's index; with no host (or off the message
    // thread) the last button, as if cancelled.
    static int showForm(PromptRequest& request);
    // A modal form with its fields and the buttons "OK" (Return) and "Cancel"
    // (Escape); true, with the typed texts in the fields, for "OK". With no host
    // nothing is typed and the answer is "Cancel".
    static bool runForm(PromptRequest& form);

    // Installs the host (null for none) and returns the one it replaces; the caller
    // keeps the host alive while it is installed.
    static PromptHost* setHost(PromptHost* host);

    // True while a box or form asked for here has not been answered yet, whatever
    // host shows it.
    static bool isAsking();
    // How many boxes and forms the message thread has asked for so far: a call that
    // changes it held the message thread in a box's loop until the box was answered.
    static uint64_t askedOnMessageThread();
};
