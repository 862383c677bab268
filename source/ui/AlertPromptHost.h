#pragma once

#include "base/PromptService.h"

// The program's boxes: modal alert windows on the message thread. A box asked for
// from any other thread is never shown modally there: it is logged and posted to
// the message thread, and the caller gets the first button.
class AlertPromptHost : public PromptHost
{
public:
    int showPrompt(const PromptRequest& request) override;
    // Only on the message thread; from any other the form is logged and cancelled
    // (the last button).
    int showForm(PromptRequest& request) override;
};
