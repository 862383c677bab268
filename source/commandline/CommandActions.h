#pragma once

#include <juce_core/juce_core.h>

// What the command grammar calls while it reads a line, each as soon as the element
// it belongs to has been read, also in an alternative that fails later. Values
// arrive as typed: nothing here is checked yet.
class CommandActions
{
public:
    virtual ~CommandActions() = default;

    // Show objects: the keyword (its text is always empty), then a name or a number.
    virtual void groupCmd(const juce::String& keywordText) = 0;
    virtual void groupNameSelect(const juce::String& name) = 0;
    virtual void groupNumberSelect(int number) = 0;
    virtual void cueCmd(const juce::String& keywordText) = 0;
    virtual void cueNameSelect(const juce::String& name) = 0;
    virtual void cueNumberSelect(int number) = 0;
    virtual void paletteCmd(const juce::String& keywordText) = 0;
    virtual void paletteNameSelect(const juce::String& name) = 0;
    virtual void paletteNumberSelect(int number) = 0;
    virtual void cuelistCmd(const juce::String& keywordText) = 0;
    virtual void cuelistNameSelect(const juce::String& name) = 0;
    virtual void cuelistNumberSelect(int number) = 0;

    // Device lists; the sign actions get the code of the sign ('+' or '-').
    virtual void rangeSingle(int device) = 0;
    virtual void rangeStart(int device) = 0;
    virtual void rangeEnd(int device) = 0;
    virtual void rangeAdd(int sign) = 0;
    virtual void rangeSub(int sign) = 0;

    // Levels.
    virtual void cmdEntered(char at) = 0;
    virtual void chLevelAbs(double level) = 0;
    virtual void chLevelDmx(double level) = 0;
    virtual void chLevelAdd(int sign) = 0;
    virtual void chLevelSub(int sign) = 0;
    virtual void chLevelFull() = 0;
    virtual void chLevelZero() = 0;
    virtual void highlightCmd() = 0;

    // Statement keywords.
    virtual void recordCmd() = 0;
    virtual void addCmd() = 0;
    virtual void parkCmd() = 0;
    virtual void unparkCmd() = 0;
    virtual void parkClearCmd() = 0;
    virtual void patchDimmerCmd() = 0;
    virtual void fxCmd() = 0;

    // Raw DMX addresses (1-based as typed), patch devices, effects.
    virtual void rawchSetUniverse(int universe) = 0;
    virtual void rawchSetChannel(int channel) = 0;
    virtual void rawchRange() = 0;
    virtual void patchDimmerSingle(int device) = 0;
    virtual void patchDimmerStart(int device) = 0;
    virtual void patchDimmerEnd(int device) = 0;
    virtual void fxNameSelect(const juce::String& name) = 0;
    virtual void fxParam(double value) = 0;
};
