#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class FixtureProxy;
class ProgrammerEditing;

// Stand-in until the attribute editors land: it builds no editor.
class AttributePanel : public juce::Viewport
{
public:
    explicit AttributePanel(ProgrammerEditing& programmer);

    void initialise(const std::vector<unsigned>& patchedFixtureIds);
    void clear();
    const std::vector<FixtureProxy*>& getFixtureProxies() const;
    void refreshEditors();

private:
    std::vector<FixtureProxy*> fixtureProxies;
};
