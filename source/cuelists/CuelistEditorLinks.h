#pragma once

#include <optional>
#include <vector>

// What the cuelist editor asks of the windows around it; the program implements it.
class CuelistEditorLinks
{
public:
    virtual ~CuelistEditorLinks() = default;
    // Opens the cue's look in the programmer.
    virtual void openLook(int lookId) = 0;
    // Shows the look in the library window when that is open.
    virtual void selectLookInLibrary(int lookId) = 0;
    // The ids of the cues selected in the library tree, in tree order (-1 for a
    // folder or root; other kinds are left out); nothing while the library window
    // is closed.
    virtual std::optional<std::vector<int>> selectedLibraryItems() = 0;
};
