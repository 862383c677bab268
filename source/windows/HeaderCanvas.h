#pragma once

#include "ui/NewTalvoToolbar.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// A panel with a 20 px title bar, an optional toolbar (on top or at the side) and one
// content component. It owns what it is given.
class HeaderCanvas : public juce::Component
{
public:
    static constexpr int titleHeight = 20;

    explicit HeaderCanvas(const juce::String& title);
    ~HeaderCanvas() override;

    void setContent(juce::Component* newContent);
    void setToolbar(NewTalvoToolbar* newToolbar, bool atSide);

    juce::Label& getTitleLabel() { return titleLabel; }
    juce::Component* getContent() const { return content.get(); }
    NewTalvoToolbar* getToolbar() const { return toolbar.get(); }

    void resized() override;
    void lookAndFeelChanged() override;

private:
    void takeSchemeColours();

    juce::Label titleLabel;
    std::unique_ptr<juce::Component> content;
    std::unique_ptr<NewTalvoToolbar> toolbar;
    bool toolbarAtSide = false;
};
