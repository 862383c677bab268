#pragma once

#include "base/TalvoEvent.h"
#include "base/TriggerText.h"
#include "database/DbModel.h"

#include <vector>

// Whose trigger a Triggers row is: each row fills exactly one of the owner columns.
enum class TriggerOwner
{
    cue,
    showControl,
    snapshot
};

// One trigger of a cue, show control or snapshot: a source code and its parameter
// text (forms in TriggerText). Decoding reads the row at the time of the call; a
// missing row decodes as source 0 with an empty text.
class TriggerModel : public DbModel
{
public:
    explicit TriggerModel(int id = 0);

    TalvoKeyPress getKeyboardTriggerParam() const;
    MyMidiMessage getMidiTriggerParam() const;
    TalvoEventWing getWingTriggerParam() const;
    juce::String getTriggerAsText() const;

    // The row access shared by the three owners; the owners report their own change.
    // All the owner's triggers, oldest first.
    static std::vector<TriggerModel> getTriggersOf(TriggerOwner owner, int ownerId);
    // The owner's oldest trigger of that source; id 0 when there is none.
    static TriggerModel getTriggerOf(TriggerOwner owner, int ownerId, int source);
    // Stores the text as given. The new row's id, 0 when the insert failed.
    static int addTriggerTo(TriggerOwner owner, int ownerId, int source, const juce::String& params);
    // Every trigger of that source; false when the statement failed.
    static bool deleteTriggersOf(TriggerOwner owner, int ownerId, int source);
    // One trigger of the owner (a row of another owner is left alone).
    static bool deleteTriggerOf(TriggerOwner owner, int ownerId, int triggerId);
};
