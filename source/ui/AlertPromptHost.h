#pragma once

#include "base/PromptService.h"

// The program's boxes: modal alert windows on the message thread. Return answers
// with the first button; Escape or closing the box with the last, the answer that
// changes nothing. A box asked for from any other thread is never shown modally
// there: it is logged and posted to the message thread, and the caller gets the
// last button, as nobody chose.
class AlertPromptHost : public PromptHost
{
public:
    int showPrompt(const PromptRequest& request) override;
    // Forms are shown on the message thread only; elsewhere the answer is -1.
    int showForm(PromptRequest& form) override;
};
