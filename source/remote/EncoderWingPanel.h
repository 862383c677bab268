#pragma once

#include <vector>

class AttributeProxy;
class DmxEngineLayer;

// What the Encoder Wing edits for: the programmer's engine layer, and its recording
// path for the attributes the encoders changed.
class EncoderWingPanel
{
public:
    virtual ~EncoderWingPanel() = default;

    // The layer the encoders write into; null when the programmer has none.
    virtual DmxEngineLayer* getEngineLayer() = 0;

    // Stores the edited attributes of the first selected fixture in one show-database
    // transaction (the programmer records them for the whole selection), then
    // refreshes the attribute editors and the recorder. Called on the message thread
    // without wingMutex.
    virtual void storeEditedAttributes(const std::vector<AttributeProxy*>& attributes) = 0;
};
