#pragma once

#include "fixtures/FixtureProxyObserver.h"
#include "ui/ColouredBox.h"

#include <memory>
#include <vector>

class AttributeEditor;
class FixtureProxy;
class ProgrammerEditing;

// The programmer's "Attributes" tab: one editor per attribute of the selected
// devices, stacked in a scrolling panel. Devices of one fixture mode share each
// editor; a mixed selection gets a single "Dimmer" editor. The editors hold the
// fixtures' proxies, so they are built again whenever the proxies are replaced (a
// patch change while the programmer is open).
class AttributePanel : public ColouredViewport, private FixtureProxyObserver
{
public:
    explicit AttributePanel(ProgrammerEditing& programmer);
    ~AttributePanel() override;

    // Builds the editors for these patched fixtures; the same list in the same order
    // as last time rebuilds nothing.
    void initialise(const std::vector<unsigned>& patchedFixtureIds);
    // Deletes the editors and forgets the fixtures and their proxies.
    void clear();
    // refresh() on every editor.
    void refreshEditors();

    const std::vector<FixtureProxy*>& getFixtureProxies() const { return fixtureProxies; }
    int getNumEditors() const { return (int)editors.size(); }
    AttributeEditor* getEditor(int index) const;
    juce::Component& getContent() { return content; }
    ProgrammerEditing& getProgrammer() const { return programmer; }

    void resized() override;
    void lookAndFeelChanged() override;

private:
    void fixtureProxiesRebuilt() override;
    void buildUniformEditors();
    void buildMixedDimmerEditor();
    void addEditor(std::unique_ptr<AttributeEditor> editor);
    // Whether every fixture is patched in the same mode as the first.
    bool isUniformSelection() const;

    ProgrammerEditing& programmer;
    juce::Component content;
    std::vector<std::unique_ptr<AttributeEditor>> editors;
    std::vector<FixtureProxy*> fixtureProxies;
    std::vector<unsigned> deviceIds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AttributePanel)
};
