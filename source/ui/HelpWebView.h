#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include <memory>

// JUCE's web view as the help window shows it, taken down so that neither of JUCE's
// two sides can wait on the other. JUCE's reading thread hands every message of the
// WebKitGTK child to the message thread and waits until it has run there, while the
// view's destructor, on the message thread, waits for that thread to end: a message
// arriving as the view is destroyed leaves both waiting for ever. So a closed
// window hands its view to retire(): the view asks its child to fall silent (see
// WebViewChild), and is deleted from a later message, once the child's last word
// has been handled and the reading thread has nothing left to wait for. The message
// thread never waits for the child meanwhile: no loop runs inside the close.
//
// JUCE's reading thread polls the child's pipe without a timeout, a core at full load
// for as long as a page is open. The view makes that pipe blocking, so the thread
// sleeps in its read until the child speaks; retire() makes it non-blocking again,
// as JUCE's own stop needs, before the child's last word can arrive.
class HelpWebView : public juce::WebBrowserComponent
{
public:
    HelpWebView();
    ~HelpWebView() override;

    // Takes over a view whose window is closing (already out of its window): the
    // view deletes itself once its child has fallen silent. A child that never
    // answers (stuck, or gone) keeps its view until the program ends, which ends the
    // child too; destroying the view then could hang the program.
    static void retire(std::unique_ptr<HelpWebView> view);

private:
    // The child's last word after a silence request.
    void windowCloseRequest() override;

    bool retiring = false;
    // This process's end of the pipe the child's messages come on; -1 when unknown.
    int replies = -1;
};
