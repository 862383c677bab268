/*
 * Builds a scrolling column of controls for an effect script's parameters, runs the script as they
 * move and stores the result when a move ends. initFxPanel creates the components and wraps each
 * parameter's control in an FxParameter, through which controlValues reads them all as text in
 * declaration order. runScript hands those texts to the script context, and storeParams later
 * saves the texts the context reports, so running comes before storing. lastStored keeps the
 * control texts of the last build or store and tells a real move from a mere click.
 */
#include "programmer/FxStrip.h"

#include "database/EffectModel.h"
#include "programmer/FxComboBox.h"
#include "programmer/FxRadioBox.h"
#include "programmer/FxRgb.h"
#include "programmer/FxSlider.h"
#include "programmer/FxTitle.h"
#include "programmer/ProgrammerPanel.h"
#include "scripting/ScriptContext.h"
#include "ui/AppFonts.h"
#include "ui/ColourScheme.h"
#include "ui/OmbraColourSelector.h"
#include "ui/SliderTextBox.h"

namespace
{
constexpr int radioGroupBase = 34567;

// The returned pointer is borrowed: the label lives as a child of content until unloadParams
// deletes all children.
juce::Label* addNameLabel(juce::Component& content, const juce::String& name)
{
    auto* label = new juce::Label(name, name);
    label->setFont(AppFonts::arial(defFontSz, true));
    label->setColour(juce::Label::textColourId, textColour);
    content.addAndMakeVisible(label);
    return label;
}
} // namespace

FxStrip::FxStrip(ProgrammerPanel& panel) : ColouredViewport(darkerColour), panel(panel)
{
    setScrollBarsShown(true, false);
    // The false keeps the viewport from deleting content, which is a member of this object.
    setViewedComponent(&content, false);
    content.setSize(20, 20);
}

// A JUCE component does not delete its children when destroyed, so the controls made with new must
// be deleted here.
FxStrip::~FxStrip()
{
    unloadParams();
}

void FxStrip::initFxPanel(const TweakModel& tweak)
{
    // The parameter objects belong to the script engine: held for the whole build so
    // that no queued declaration replaces them meanwhile.
    const juce::ScopedLock lock(pythonCritSect);
    const std::vector<PythonParam*> params = panel.getScriptContext().getParams();

    // Clearing first lets the strip be reused for another effect; otherwise the new controls would
    // join the old ones.
    unloadParams();
    effectTweak = tweak;

    const auto effect = tweak.getEffect();
    const auto stored = effect.getEffectParameters();
    // Stored values are matched to parameters by position alone. If the counts differ, say 4
    // stored and 5 declared, the whole stored set is ignored.
    const bool useStored = !stored.empty() && stored.size() == params.size();

    nameLabel = new juce::Label("name", effect.getStringField("Name"));
    nameLabel->setColour(juce::Label::textColourId, complementColour);
    nameLabel->setFont(juce::Font(30.0f));
    nameLabel->setJustificationType(juce::Justification::centred);
    nameLabel->setBounds(10, 10, 100, 30);
    content.addAndMakeVisible(nameLabel);

    // The top of the next parameter's block. A row takes 46: its control starts 16 down and is 25
    // high, leaving a gap of 5. A picker, 150 high, takes 171 for the same reason.
    int y = 40;
    for (size_t i = 0; i < params.size(); ++i)
    {
        auto* param = params[i];
        auto* label = addNameLabel(content, param->name);
        // The stored text goes through the parameter object, and the branches below read it back
        // as a typed value.
        if (useStored)
            param->setValue(stored[i].getStringField("ParamValue"));

        if (dynamic_cast<PythonParamTitle*>(param) != nullptr)
        {
            label->setColour(juce::Label::textColourId, complementColour);
            label->setFont(AppFonts::arial(largeFontSz, true));
            label->setJustificationType(juce::Justification::centred);
            label->setBounds(10, y + 4, 100, 26);
            widgets.push_back(std::make_unique<FxTitle>(label));
            y += 30;
        }
        else if (auto* choice = dynamic_cast<PythonParamEnum*>(param))
        {
            const int selected = useStored ? choice->value : choice->defaultValue;
            if (choice->options.size() > 3)
            {
                label->setBounds(10, y, 150, 12);
                auto* box = new juce::ComboBox(param->name);
                // JUCE keeps item id 0 for no selection, so ids are the option index plus 1; the
                // selection below adds the same 1.
                for (int o = 0; o < choice->options.size(); ++o)
                    box->addItem(choice->options[o], o + 1);
                box->setBounds(15, y + 16, 150, 25);
                content.addAndMakeVisible(box);
                // Showing the stored choice is no edit: nothing is run or stored.
                box->setSelectedId(selected + 1, juce::dontSendNotification);
                box->addListener(this);
                widgets.push_back(std::make_unique<FxComboBox>(box));
            }
            else
            {
                label->setBounds(10, y, 160, 12);
                auto radio = std::make_unique<FxRadioBox>();
                const int n = choice->options.size();
                for (int o = 0; o < n; ++o)
                {
                    auto* button = new juce::TextButton(choice->options[o]);
                    button->setClickingTogglesState(true);
                    // The group id differs per parameter. All buttons are siblings in content, so
                    // a shared id would let one parameter's choice switch off another's.
                    button->setRadioGroupId(radioGroupBase + (int)i);
                    button->setColour(juce::TextButton::textColourOffId, textColour);
                    button->setColour(juce::TextButton::textColourOnId, textColour);
                    button->setColour(juce::TextButton::buttonColourId, darkestColour);
                    button->setColour(juce::TextButton::buttonOnColourId, lightestColour);
                    // Only inner edges are joined: of three buttons the first connects on the
                    // right, the middle on both sides and the last on the left.
                    int edges = juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight;
                    if (o == 0)
                        edges &= ~juce::Button::ConnectedOnLeft;
                    if (o == n - 1)
                        edges &= ~juce::Button::ConnectedOnRight;
                    button->setConnectedEdges(edges);
                    // Integer division: three options are 53 wide, at x 15, 68 and 121. resized
                    // later replaces x and width but keeps y and height.
                    button->setBounds(15 + o * (160 / n), y + 16, 160 / n, 25);
                    content.addAndMakeVisible(button);
                    if (o == selected)
                        button->setToggleState(true, juce::dontSendNotification);
                    button->addListener(this);
                    radio->buttons.push_back(button);
                }
                widgets.push_back(std::move(radio));
            }
            y += 46;
        }
        else if (auto* colour = dynamic_cast<PythonParamRgb*>(param))
        {
            label->setBounds(10, y, 150, 12);
            auto* picker = new OmbraColourSelector(10, false, false, false, 4, 7);
            picker->setBounds(15, y + 16, 150, 150);
            content.addAndMakeVisible(picker);
            picker->addChangeListener(this);
            // The true asks for events from nested components too, so mouseUp also hears a release
            // on the picker's inner parts.
            picker->addMouseListener(this, true);
            // A new effect starts blue, whatever the script declared.
            if (useStored)
                picker->setCurrentColour((juce::uint8)colour->red, (juce::uint8)colour->green,
                                         (juce::uint8)colour->blue, 0, 0, 0, 0, 0, true);
            else
                picker->setCurrentColour(0, 0, 255, 0, 0, 0, 0, 0, true);
            widgets.push_back(std::make_unique<FxRgb>(picker));
            y += 171;
        }
        else
        {
            label->setBounds(10, y, 150, 12);
            auto* slider = new juce::Slider(param->name);
            slider->setSliderStyle(juce::Slider::LinearBar);
            slider->setTextBoxStyle(juce::Slider::TextBoxAbove, false, 35, 20);
            double value = 0.0;
            if (auto* f = dynamic_cast<PythonParamFloat*>(param))
            {
                slider->setRange(f->minimum, f->maximum, 0.001);
                // A skew factor below 1 gives the low end of the range more of the slider's
                // length.
                if (f->flag != 0)
                    slider->setSkewFactor(0.4);
                slider->setTextValueSuffix(f->label);
                value = useStored ? f->value : f->defaultValue;
            }
            else if (auto* n = dynamic_cast<PythonParamInt*>(param))
            {
                slider->setRange(n->minimum, n->maximum, 1.0);
                slider->setTextValueSuffix(n->label);
                value = useStored ? n->value : n->defaultValue;
            }
            SliderTextBox::readTypedNumbers(*slider);
            // Set after the range, because a JUCE slider clamps a value to the range it has at
            // that moment.
            slider->setValue(value, juce::dontSendNotification);
            slider->setBounds(15, y + 16, 150, 25);
            content.addAndMakeVisible(slider);
            slider->addListener(this);
            widgets.push_back(std::make_unique<FxSlider>(slider));
            y += 46;
        }
    }
    setSize(1000, 1000);
    // setSize calls resized only when the size changes, so a rebuild at the same size needs this
    // call to lay out the new controls.
    resized();
    // The baseline is read from the controls themselves, so later comparisons see the same
    // formatting and rounding on both sides.
    lastStored = controlValues();
}

// The order matters: listeners go while the wrappers still point at live controls, then the
// wrappers, then the components. nameLabel is one of the deleted children and is reset because
// resized tests it.
void FxStrip::unloadParams()
{
    for (auto& widget : widgets)
    {
        if (auto* s = dynamic_cast<FxSlider*>(widget.get()))
            s->slider->removeListener(this);
        else if (auto* c = dynamic_cast<FxComboBox*>(widget.get()))
            c->box->removeListener(this);
        else if (auto* r = dynamic_cast<FxRadioBox*>(widget.get()))
            for (auto* b : r->buttons)
                b->removeListener(this);
        else if (auto* p = dynamic_cast<FxRgb*>(widget.get()))
        {
            p->picker->removeChangeListener(this);
            p->picker->removeMouseListener(this);
        }
    }
    widgets.clear();
    content.deleteAllChildren();
    nameLabel = nullptr;
}

// One entry per widget, titles included, so the positions match the script's parameter list.
juce::StringArray FxStrip::controlValues() const
{
    juce::StringArray values;
    for (auto& widget : widgets)
        values.add(widget->getValue());
    return values;
}

void FxStrip::runScript()
{
    panel.getScriptContext().runScript(effectTweak.id, controlValues(), effectTweak.getGroup().id, {});
}

void FxStrip::storeParams()
{
    // Without a valid tweak nothing is stored, and lastStored keeps its old baseline.
    if (effectTweak.id <= 0)
        return;
    effectTweak.setEffectParams(panel.getScriptContext().getParamTexts());
    lastStored = controlValues();
    panel.contentsChanged();
}

void FxStrip::storeIfMoved()
{
    if (widgets.empty() || controlValues() == lastStored)
        return;
    storeParams();
    panel.renderLook();
}

// Ends a picker gesture: while the colour changes, changeListenerCallback only runs the script,
// and this release stores the result. Other releases that reach the strip do nothing unless a
// control has moved.
void FxStrip::mouseUp(const juce::MouseEvent&)
{
    storeIfMoved();
}

void FxStrip::lookAndFeelChanged()
{
    colour = darkerColour;
    repaint();
}

void FxStrip::resized()
{
    ColouredViewport::resized();
    const int w = getWidth();
    const int v = getMaximumVisibleWidth();
    // Resizing content can shift the view, so the scroll position is saved here and put back at
    // the end.
    const auto scroll = getViewPosition();
    if (nameLabel != nullptr)
        nameLabel->setSize(w - 20, nameLabel->getHeight());
    // Overwritten by each control from the top down, so it ends as the last one's lower edge and
    // sets the height of content.
    int bottom = 0;
    for (auto& widget : widgets)
    {
        if (auto* t = dynamic_cast<FxTitle*>(widget.get()))
        {
            t->label->setSize(v - 20, t->label->getHeight());
            continue;
        }
        juce::Component* control = nullptr;
        if (auto* s = dynamic_cast<FxSlider*>(widget.get()))
            control = s->slider;
        else if (auto* c = dynamic_cast<FxComboBox*>(widget.get()))
            control = c->box;
        else if (auto* p = dynamic_cast<FxRgb*>(widget.get()))
            control = p->picker;
        else if (auto* r = dynamic_cast<FxRadioBox*>(widget.get()))
        {
            const int n = (int)r->buttons.size();
            // With v = 330 and three buttons, each is 100 wide, at x 15, 115 and 215. Without
            // buttons the body, and its division by n, does not run.
            for (int i = 0; i < n; ++i)
                r->buttons[(size_t)i]->setBounds(15 + i * ((v - 30) / n), r->buttons[(size_t)i]->getY(),
                                                 (v - 30) / n, r->buttons[(size_t)i]->getHeight());
            if (n > 0)
                bottom = r->buttons[0]->getBottom();
            continue;
        }
        if (control != nullptr)
        {
            control->setSize(v - 30, control->getHeight());
            bottom = control->getBottom();
        }
    }
    content.setBounds(0, 0, w, widgets.empty() ? 20 : bottom + 20);
    setViewPosition(scroll);
}

void FxStrip::changeListenerCallback(juce::ChangeBroadcaster*)
{
    runScript();
}

// Runs the script for each value during a drag; storing waits for sliderDragEnded.
void FxStrip::sliderValueChanged(juce::Slider*)
{
    runScript();
}

void FxStrip::sliderDragEnded(juce::Slider*)
{
    // A click into the field moves nothing and stores nothing.
    if (controlValues() != lastStored)
        storeParams();
}

void FxStrip::comboBoxChanged(juce::ComboBox*)
{
    // A choice is complete at once, so no gesture end is awaited. The context receives the new
    // values before storeParams asks it for its texts.
    runScript();
    storeParams();
    panel.renderLook();
}

// Only the option buttons have this listener. A click is a finished edit like a combo choice,
// hence the same order.
void FxStrip::buttonClicked(juce::Button*)
{
    runScript();
    storeParams();
    panel.renderLook();
}
