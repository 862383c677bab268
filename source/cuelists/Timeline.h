#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class DmxEngineLayer;

// A lane showing one cuelist as it runs on an engine layer.
class Timeline : public juce::Component
{
public:
    explicit Timeline(bool compact);

    void loadFromEngineLayer(int cuelistId, DmxEngineLayer* layer);
    void clear();
};
