#pragma once

#include "database/DbModel.h"

// One channel value (0 to 255) that a tweak sets.
class AttributeValueModel : public DbModel
{
public:
    explicit AttributeValueModel(int id = 0);

    // The channel offset from the device's start channel; -1 stands for the device's
    // intensity channel. 0 when NULL or unreadable.
    int getChannel() const;
    // 0 to 255: 0 when NULL or unreadable, a stored value beyond held to the range.
    int getValue() const;
};
