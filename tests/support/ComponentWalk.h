#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// How a test that walks the program's windows finds what it looks for.

// A component's place in its window: the names (or ids) on the way down to it.
inline juce::String componentPath(juce::Component& c)
{
    juce::String path;
    for (auto* p = &c; p != nullptr; p = p->getParentComponent())
    {
        auto name = p->getName().isNotEmpty() ? p->getName() : p->getComponentID();
        if (name.isNotEmpty())
            path = name + (path.isEmpty() ? "" : " > ") + path;
    }
    return path;
}

// Walks every showing, enabled component of the tree. `take` is asked of each first:
// true when it took the component, whose children are then not walked. Tabs are
// visited one by one, since only the front page of a tabbed component shows (a page
// may be a child of its own, outside the tab's content, as the programmer's is), and
// `afterEachTab` runs while each page shows; the page shown before is shown again.
inline void walkShowing(juce::Component& c, const std::function<bool(juce::Component&)>& take,
                        const std::function<void()>& afterEachTab)
{
    if (!c.isShowing() || !c.isEnabled() || take(c))
        return;
    if (auto* tabs = dynamic_cast<juce::TabbedComponent*>(&c))
    {
        const int shown = tabs->getCurrentTabIndex();
        for (int i = 0; i < tabs->getNumTabs(); ++i)
        {
            tabs->setCurrentTabIndex(i);
            for (auto* child : tabs->getChildren())
                walkShowing(*child, take, afterEachTab);
            afterEachTab();
        }
        tabs->setCurrentTabIndex(shown);
        return;
    }
    for (auto* child : c.getChildren())
        walkShowing(*child, take, afterEachTab);
}
