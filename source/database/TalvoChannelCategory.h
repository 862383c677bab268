#pragma once

// The attribute category of a channel. Stored as an integer in the fixture library's
// channels and in the engine's channel table, and the index of a cue's timing entries.
enum TalvoChannelCategory : int
{
    channelCategoryGeneral = 0,
    channelCategoryPosition = 1,
    channelCategoryColour = 2,
    channelCategoryGobo = 3,
    channelCategoryFocus = 4,
    channelCategoryShape = 5,
    channelCategoryBeam = 6,
    channelCategoryDimmer = 7,
    channelCategoryControl = 8,
};

constexpr int numChannelCategories = 9;
