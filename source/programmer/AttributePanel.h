#pragma once

#include "fixtures/FixtureProxyObserver.h"
#include "ui/ColouredBox.h"

#include <memory>
#include <optional>
#include <set>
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
    // The same devices, after their values were stored in the look: reads the look
    // again and brings every editor up to date with it, without building the editors
    // anew. False when an editor cannot follow (an attribute left the look); the
    // panel must then be built again.
    bool catchUpWithLook(std::optional<int> selectionTweakId = std::nullopt);

    const std::vector<FixtureProxy*>& getFixtureProxies() const { return fixtureProxies; }
    int getNumEditors() const { return (int)editors.size(); }
    AttributeEditor* getEditor(int index) const;
    juce::Component& getContent() { return content; }
    ProgrammerEditing& getProgrammer() const { return programmer; }
    // Whether the look's tweak for the Device Browser's group and selection, as they
    // were when the editors were built, records a value under this key.
    bool selectionTweakRecords(int storedKey) const { return selectionTweakKeys.count(storedKey) != 0; }

    void resized() override;
    void lookAndFeelChanged() override;

private:
    void fixtureProxiesRebuilt() override;
    void buildUniformEditors();
    void buildMixedDimmerEditor();
    void addEditor(std::unique_ptr<AttributeEditor> editor);
    // Whether every fixture is patched in the same mode as the first.
    bool isUniformSelection() const;
    // Reads the keys of selectionTweakRecords: one look-up for all the editors; the
    // tweak is looked up unless its id is given (0: the selection has none).
    void readSelectionTweak(std::optional<int> tweakId = std::nullopt);

    ProgrammerEditing& programmer;
    juce::Component content;
    std::vector<std::unique_ptr<AttributeEditor>> editors;
    std::vector<FixtureProxy*> fixtureProxies;
    std::vector<unsigned> deviceIds;
    std::set<int> selectionTweakKeys;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AttributePanel)
};
