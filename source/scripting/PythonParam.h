#pragma once

#include <juce_core/juce_core.h>

// A parameter that an effect script declared. Its value travels between the effect
// panel, the show file and the script as the text of getValue(), so every kind reads
// back exactly what it writes, independent of the C locale.
class PythonParam
{
public:
    explicit PythonParam(const juce::String& paramName) : name(paramName) {}
    virtual ~PythonParam() = default;

    virtual juce::String getValue() const = 0;
    virtual void setValue(const juce::String& text) = 0;
    // Brings a value set from a text into the declared range, where the kind declares
    // one (minimum not above maximum). Declared defaults are left as declared.
    virtual void keepWithinRange() {}

    const juce::String name;
};

class PythonParamTitle : public PythonParam
{
public:
    using PythonParam::PythonParam;

    juce::String getValue() const override { return {}; }
    void setValue(const juce::String&) override {}
};

class PythonParamFloat : public PythonParam
{
public:
    PythonParamFloat(const juce::String& name, const juce::String& label, float minimum, float maximum,
                     float defaultValue, bool flag);

    // General notation with six significant digits, the form stored shows hold ("0.5",
    // "12", "1e+06").
    juce::String getValue() const override;
    // The number at the start of the text; 0 when there is none. A non-finite or
    // out-of-range number is refused and the value kept.
    void setValue(const juce::String& text) override;
    void keepWithinRange() override;

    float minimum, maximum, defaultValue;
    juce::uint8 flag;
    float value;
    juce::String label;
};

class PythonParamInt : public PythonParam
{
public:
    PythonParamInt(const juce::String& name, const juce::String& label, int minimum, int maximum,
                   int defaultValue);

    juce::String getValue() const override;
    void setValue(const juce::String& text) override;
    void keepWithinRange() override;

    int minimum, maximum, defaultValue;
    int value;
    juce::String label;
};

class PythonParamRgb : public PythonParam
{
public:
    PythonParamRgb(const juce::String& name, int r, int g, int b);

    // "red:green:blue"
    juce::String getValue() const override;
    // Reads "%d:%d:%d" as sscanf does: components before the first mismatch are set.
    void setValue(const juce::String& text) override;

    int red, green, blue;
};

class PythonParamEnum : public PythonParam
{
public:
    PythonParamEnum(const juce::String& name, const juce::StringArray& options, int defaultValue);

    juce::String getValue() const override;
    void setValue(const juce::String& text) override;

    juce::StringArray options;
    int defaultValue;
    int value;
};
