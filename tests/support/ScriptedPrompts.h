#pragma once

#include "app/PromptService.h"

#include <mutex>
#include <vector>

// Installs a prompt responder for the lifetime of a test: records every box and
// answers with the queued button indices (then with the default answer).
class ScriptedPrompts
{
public:
    explicit ScriptedPrompts(int defaultAnswer = 0) : defaultAnswer(defaultAnswer)
    {
        PromptService::setResponder([this](const PromptRequest& r) {
            std::lock_guard<std::mutex> lock(mutex);
            seen.push_back(r);
            if (!answers.empty())
            {
                const int a = answers.front();
                answers.erase(answers.begin());
                return a;
            }
            return this->defaultAnswer;
        });
    }
    ~ScriptedPrompts() { PromptService::clearResponder(); }

    void queueAnswer(int buttonIndex)
    {
        std::lock_guard<std::mutex> lock(mutex);
        answers.push_back(buttonIndex);
    }

    std::vector<PromptRequest> requests() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return seen;
    }
    size_t count() const { return requests().size(); }
    void clear()
    {
        std::lock_guard<std::mutex> lock(mutex);
        seen.clear();
    }

private:
    mutable std::mutex mutex;
    std::vector<PromptRequest> seen;
    std::vector<int> answers;
    int defaultAnswer;
};
