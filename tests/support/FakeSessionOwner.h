#pragma once

#include "app/ShowSession.h"
#include "fixtures/FixtureProxyFactory.h"

#include <deque>

// Stands in for the main window behind a show session: records what the session asks
// of it, and its choosers answer with the files queued for them, then as if cancelled.
// A test that needs more overrides the step.
class FakeSessionOwner : public ShowSession::Owner
{
public:
    void closeShowWindows() override { ++windowCloses; }
    void dropFixtureProxies() override {}
    void loadShowIntoSystem() override {}
    void startShow() override {}
    void setWindowTitle(const juce::String& title) override { windowTitle = title; }
    bool engineHasLayers() override { return false; }
    void showStandaloneWindow() override {}
    void doPreferences() override {}
    void quit() override { quitAsked = true; }
    void doResetWindows() override {}
    void languageChanged() override {}
    juce::Array<juce::File> getLanguageFiles() override { return {}; }

    juce::File chooseShowFile(const juce::File& startFolder) override
    {
        chooserStarts.add(startFolder.getFullPathName());
        return next(showAnswers);
    }
    juce::File chooseFileToSave(const juce::String& title, const juce::File&, bool) override
    {
        saveTitles.add(title);
        return next(saveAnswers);
    }
    bool openWithSystem(const juce::String& fileOrAddress) override
    {
        openedWithSystem.add(fileOrAddress);
        return true;
    }

    int choosersShown() const { return chooserStarts.size() + saveTitles.size(); }

    std::deque<juce::File> showAnswers, saveAnswers;
    juce::StringArray chooserStarts, saveTitles, openedWithSystem;
    juce::String windowTitle;
    int windowCloses = 0;
    bool quitAsked = false;

private:
    static juce::File next(std::deque<juce::File>& answers)
    {
        if (answers.empty())
            return {};
        auto f = answers.front();
        answers.pop_front();
        return f;
    }
};

// The same, building the open show's fixture proxies and dropping them with it, as the
// program does.
class ProxyBuildingSessionOwner : public FakeSessionOwner
{
public:
    void loadShowIntoSystem() override { FixtureProxyFactory::getInstance()->initialiseFactory(); }
    void dropFixtureProxies() override { FixtureProxyFactory::deleteInstance(); }
};
