#pragma once

#include "base/PromptService.h"

#include <functional>
#include <mutex>
#include <vector>

// The prompt host for the lifetime of a test: records every box and answers with
// the queued button indices (then with the default answer).
class ScriptedPrompts : public PromptHost
{
public:
    explicit ScriptedPrompts(int defaultAnswer = 0) : defaultAnswer(defaultAnswer)
    {
        previous = PromptService::setHost(this);
    }
    ~ScriptedPrompts() override { PromptService::setHost(previous); }

    int showPrompt(const PromptRequest& r) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        seen.push_back(r);
        if (!answers.empty())
        {
            const int a = answers.front();
            answers.erase(answers.begin());
            return a;
        }
        return defaultAnswer;
    }

    // A form is recorded as shown, then takes the next queued texts (field by field,
    // a missing entry leaving its field as it was) and the next queued answer.
    int showForm(PromptRequest& form) override
    {
        juce::StringArray texts;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (!typed.empty())
            {
                texts = typed.front();
                typed.erase(typed.begin());
            }
        }
        const int answer = showPrompt(form);
        for (int i = 0; i < texts.size() && i < (int)form.fields.size(); ++i)
            form.fields[(size_t)i].text = texts[i];
        return answer;
    }

    void queueTexts(const juce::StringArray& texts)
    {
        std::lock_guard<std::mutex> lock(mutex);
        typed.push_back(texts);
    }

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
    // The boxes' titles, in the order they came.
    juce::StringArray titles() const
    {
        juce::StringArray out;
        for (const auto& box : requests())
            out.add(box.title);
        return out;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(mutex);
        seen.clear();
    }

private:
    mutable std::mutex mutex;
    std::vector<PromptRequest> seen;
    std::vector<int> answers;
    std::vector<juce::StringArray> typed;
    int defaultAnswer;
    PromptHost* previous = nullptr;
};

// The prompt host for the lifetime of a test or benchmark that answers each box
// with the function's result.
class PromptsAnsweredBy : public PromptHost
{
public:
    explicit PromptsAnsweredBy(std::function<int(const PromptRequest&)> answer) : answer(std::move(answer))
    {
        previous = PromptService::setHost(this);
    }
    ~PromptsAnsweredBy() override { PromptService::setHost(previous); }

    int showPrompt(const PromptRequest& request) override { return answer(request); }

private:
    std::function<int(const PromptRequest&)> answer;
    PromptHost* previous = nullptr;
};
