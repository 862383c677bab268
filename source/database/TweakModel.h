#pragma once

#include "database/AttributeValueModel.h"
#include "database/DbModel.h"
#include "database/EffectModel.h"
#include "database/GroupModel.h"

#include <vector>

// One group of devices inside a look, with either its attribute values (a DMX value
// per channel offset, for every device of the group) or its effect, never both.
class TweakModel : public DbModel
{
public:
    explicit TweakModel(int id = 0);

    // Inserts a tweak into the look and names it; groupId -1 first makes a new private
    // group (not reported). Reports the tweak. No transaction of its own: callers
    // wrap it in theirs. False, with id 0, when an insert failed.
    bool createTweak(int lookId, int groupId, int sortOrder);
    // Deletes the tweak's values, its effect (the parameters cascade) and its row,
    // then its group when that is private. No transaction, no report.
    void deleteTweak();

    GroupModel getGroup() const;
    bool isEffect() const;
    // The tweak's effect; id 0 when it has none.
    EffectModel getEffect() const;
    // In AttrValueID order.
    std::vector<AttributeValueModel> getAttributeValues() const;
    bool hasAttributeValue(int channel) const;
    // Sets the value of one channel offset, adding the row when there is none, and
    // reports a change of the tweak.
    void addAttributeValue(int channel, int value);
    // Appends the devices, in order, to the group createTweak gave this object, and
    // reports a change of the tweak (also for an empty list).
    void addDevicesToGroup(const std::vector<unsigned>& deviceNumbers);
    // Replaces the stored parameters of the tweak's effect by these, numbered in list
    // order (titles too, with their empty text). No transaction, no report.
    void setEffectParams(const std::vector<EffectParamText>& parameters);

    // The group createTweak gave this tweak; set by createTweak only.
    int groupId = 0;
};
