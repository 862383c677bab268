#pragma once

#include "database/GroupModel.h"
#include "database/LookModel.h"
#include "database/ShowControlModel.h"
#include "database/TweakModel.h"

#include <gtest/gtest.h>

// A show-control cell holding a look of dimmer 1 at `level`, in `cell` of the grid, in
// the show the program has open; the row's id (for its triggers). Show control built
// after this shows it.
inline int addLookCell(int cell = 0, int level = 20)
{
    GroupModel group;
    EXPECT_TRUE(group.createGroup(true, "Dim " + juce::String(cell), "", {1u}, -1));
    LookModel look;
    EXPECT_TRUE(look.createLook("Look " + juce::String(cell), "", false, -1));
    TweakModel tweak;
    EXPECT_TRUE(tweak.createTweak(look.id, group.id, -1));
    tweak.addAttributeValue(0, level);
    ShowControlModel row;
    EXPECT_TRUE(row.createShowControl(look.id, -1));
    row.setIntField("PositionInGrid", cell);
    row.setIntField("IsButton", 1);
    return row.id;
}
