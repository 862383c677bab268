#pragma once

#include <utility>
#include <vector>

class AttributeProxy;
class DmxEngineLayer;

// What the attribute editors need of the programmer they sit in: its layer, the
// temporary look they record into, and the recording path run when a control is
// released. The programmer panel implements it.
class ProgrammerEditing
{
public:
    virtual ~ProgrammerEditing();

    // The programmer layer the editors write into; null when there is none.
    virtual DmxEngineLayer* getProgrammerLayer() = 0;
    // Row id of the temporary editing copy (-1 before the first load).
    virtual int getTempLookId() const = 0;
    // Stores the attribute's programmer-layer values in the copy; callers wrap a
    // series of calls in one transaction.
    virtual void attributeChanged(AttributeProxy* proxy) = 0;
    // The (channel offset, value) pairs attributeChanged stores for one attribute.
    virtual std::vector<std::pair<int, int>> getAttrVals(AttributeProxy* proxy) = 0;
    virtual void refreshRecorder() = 0;
    // Renders the whole copy onto the layer again and marks the contents modified.
    virtual void renderLook() = 0;
};
