#include "ui/ModalLoop.h"

#include "base/PromptService.h"
#include "ui/KeysTypedAhead.h"
#include "ui/MainWindowKeys.h"
#include "ui/XEventsWaiting.h"
#include "ui/XKeyboardNow.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace
{
// Touched on the message thread only, like the loops themselves.
int depth = 0;

// The longest a box's end waits for the keys its display had already sent.
constexpr juce::uint32 settleBoundMs = 500;

// A box is answered by a key's release, and the keys typed after it in the same burst
// still come to its window until its loop returns: they would be lost there. Listening
// on the box and everything in it, the first key after the answer hands the keys on,
// and that key follows them; later ones reach them directly, as the framework sends a
// key to whatever has the keyboard focus. After Escape, which elsewhere starts a
// command, they go to the command line; after any other answer, back to what had them
// before the box.
//
// A key held down since before the box (a Return held on the line whose change the box
// tells of) is no answer either: its repeats, its release and what changes while it is
// held stay out of the box until it is let go.
class KeysAfterAnswer : public juce::KeyListener
{
public:
    KeysAfterAnswer(juce::Component& box, juce::Component* hadKeys) : box(box), hadKeys(hadKeys)
    {
        // The keys that answer a box or move in it, as held on the keyboard now: one let go
        // while the program was busy may not have been read yet.
        for (int code : {juce::KeyPress::returnKey, juce::KeyPress::escapeKey, juce::KeyPress::spaceKey,
                         juce::KeyPress::tabKey})
            if (XKeyboardNow::isDown(code))
                heldBefore.push_back(code);
        listenTo(box);
    }
    ~KeysAfterAnswer() override
    {
        for (auto& c : listened)
            if (c != nullptr)
                c->removeKeyListener(this);
    }
    KeysAfterAnswer(const KeysAfterAnswer&) = delete;
    KeysAfterAnswer& operator=(const KeysAfterAnswer&) = delete;

    bool keyPressed(const juce::KeyPress& key, juce::Component*) override
    {
        if (box.isCurrentlyModal(false))
        {
            letGoOfHeldKeys();
            if (std::find(heldBefore.begin(), heldBefore.end(), key.getKeyCode()) != heldBefore.end())
                return true;
            escapeLast = key.isKeyCode(juce::KeyPress::escapeKey);
            return false;
        }
        auto* peer = handOver();
        if (peer == nullptr)
            return false;
        peer->handleKeyPress(key);
        return true;
    }

    bool keyStateChanged(bool isKeyDown, juce::Component*) override
    {
        if (box.isCurrentlyModal(false))
        {
            // Held keys' changes, their release included, are not the box's.
            const bool held = !heldBefore.empty();
            letGoOfHeldKeys();
            return held;
        }
        auto* peer = handOver();
        if (peer == nullptr)
            return false;
        peer->handleKeyUpOrDown(isKeyDown);
        return true;
    }

    // The loop has returned, its box still there. The framework has given the keys back
    // to the box, which had them when its loop began: they go where they were handed,
    // or, answered by Escape, to the command line now, before the box goes. Keys of the
    // same burst still on their way to the box's window then find them there, and
    // later ones their window.
    void loopEnded()
    {
        if (handedOver)
        {
            if (handedTo != nullptr && handedTo->isShowing() && !handedTo->hasKeyboardFocus(false))
                handedTo->grabKeyboardFocus();
        }
        else if (escapeLast)
            handOver();
        else
            return;
        // What the display had already sent to the box arrives while the box is there:
        // on a busy machine that can take longer than a moment, so the loop runs on while
        // the display has events not yet handled, within a bound.
        const auto until = juce::Time::getMillisecondCounter() + settleBoundMs;
        do
            juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        while (XEventsWaiting::any() && juce::Time::getMillisecondCounter() < until);
    }

private:
    // Forgets the keys held since before the box that are up now.
    void letGoOfHeldKeys()
    {
        heldBefore.erase(std::remove_if(heldBefore.begin(), heldBefore.end(),
                                        [](int code) { return !juce::KeyPress::isKeyCurrentlyDown(code); }),
                         heldBefore.end());
    }

    void listenTo(juce::Component& c)
    {
        c.addKeyListener(this);
        listened.emplace_back(&c);
        for (auto* child : c.getChildren())
            listenTo(*child);
    }

    // Where the keys now are, outside the box; null when nothing outside takes them.
    juce::ComponentPeer* handOver()
    {
        if (!handedOver)
        {
            handedOver = true;
            if (!escapeLast || !MainWindowKeys::toCommandLineNow())
                if (hadKeys != nullptr && hadKeys->isShowing())
                    hadKeys->grabKeyboardFocus();
        }
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        handedTo = focused;
        if (focused == nullptr || focused == &box || box.isParentOf(focused))
        {
            handedTo = nullptr;
            return nullptr;
        }
        return focused->getPeer();
    }

    juce::Component& box;
    juce::Component::SafePointer<juce::Component> hadKeys;
    std::vector<juce::Component::SafePointer<juce::Component>> listened;
    juce::Component::SafePointer<juce::Component> handedTo; // what took the keys from the box
    bool escapeLast = false;
    bool handedOver = false;
    std::vector<int> heldBefore; // key codes down since before the box
};
} // namespace

ModalLoop::Scope::Scope()
{
    JUCE_ASSERT_MESSAGE_THREAD
    ++depth;
}

ModalLoop::Scope::~Scope()
{
    --depth;
}

int ModalLoop::run(juce::Component& component, KeysTypedBefore before)
{
    const Scope scope;
    // The framework gives the keys back to what had them when its loop began, and by
    // then the box has them: the box goes, and nobody has them. They go back to what
    // had them before the box, unless something took them meanwhile.
    const juce::Component::SafePointer<juce::Component> hadKeys(
        juce::Component::getCurrentlyFocusedComponent());
    int result = 0;
    {
        KeysAfterAnswer keysAfter(component, hadKeys.getComponent());
        std::optional<KeysTypedAhead> typedAhead;
        if (before == KeysTypedBefore::passItBy)
            typedAhead.emplace();
        result = component.runModalLoop();
        keysAfter.loopEnded();
        if (typedAhead)
        {
            // They were typed at what had the keys: it has them again before they come,
            // and they come once the code that waited for the box has gone on, never
            // in the middle of its work. So do keys typed before the wait that still wait
            // their turn in the program's own queue. The command line is claimed: the
            // main window's focus-in, once the box's window has gone, would take them.
            auto* focused = juce::Component::getCurrentlyFocusedComponent();
            if ((focused == nullptr || focused == &component || component.isParentOf(focused)) &&
                hadKeys != nullptr && hadKeys->isShowing())
            {
                if (!MainWindowKeys::isCommandLine(*hadKeys) || !MainWindowKeys::toCommandLineNow())
                    hadKeys->grabKeyboardFocus();
            }
            typedAhead->putBack();
        }
    }
    if (hadKeys != nullptr && hadKeys->isShowing() &&
        juce::Component::getCurrentlyFocusedComponent() == nullptr)
        hadKeys->grabKeyboardFocus();
    return result;
}

bool ModalLoop::isRunning()
{
    return depth > 0;
}

bool ModalLoop::dialogIsOpen()
{
    if (PromptService::isAsking() || isRunning())
        return true;
    for (int i = 0; i < juce::Component::getNumCurrentlyModalComponents(); ++i)
        if (auto* modal = juce::Component::getCurrentlyModalComponent(i);
            modal != nullptr && !isFieldBeingEdited(modal))
            return true;
    return false;
}

std::vector<juce::Component::SafePointer<juce::Label>> ModalLoop::fieldsBeingEdited()
{
    std::vector<juce::Component::SafePointer<juce::Label>> fields;
    for (int i = 0; i < juce::Component::getNumCurrentlyModalComponents(); ++i)
        if (auto* modal = juce::Component::getCurrentlyModalComponent(i); isFieldBeingEdited(modal))
            fields.emplace_back(dynamic_cast<juce::Label*>(modal));
    return fields;
}

bool ModalLoop::isFieldBeingEdited(const juce::Component* modal)
{
    auto* label = dynamic_cast<const juce::Label*>(modal);
    return label != nullptr && label->isBeingEdited();
}

juce::Label* ModalLoop::fieldOf(juce::Component* editor)
{
    auto* field = dynamic_cast<juce::Label*>(editor != nullptr ? editor->getParentComponent() : nullptr);
    return field != nullptr && field->getCurrentTextEditor() == editor ? field : nullptr;
}

bool ModalLoop::takesTypedText(const juce::Component* component)
{
    auto* box = dynamic_cast<const juce::TextEditor*>(component);
    return box != nullptr && !box->isReadOnly() && box->isEnabled() && box->isShowing() &&
           !MainWindowKeys::isCommandLine(*box);
}

juce::TextEditor* ModalLoop::fieldBeingTypedInto()
{
    // A label's editor counts from the moment it opens, whether or not its window has
    // the keys yet; any other box while it has them.
    for (auto& field : fieldsBeingEdited())
        if (field != nullptr)
            if (auto* editor = field->getCurrentTextEditor())
                return editor;
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    return takesTypedText(focused) ? dynamic_cast<juce::TextEditor*>(focused) : nullptr;
}

bool ModalLoop::fieldIsBeingEdited()
{
    return fieldBeingTypedInto() != nullptr;
}

void ModalLoop::keepingFieldTyped(juce::Component& within, const std::function<void()>& change)
{
    juce::Component::SafePointer<juce::Label> typedInto;
    juce::Component::SafePointer<juce::Component> holder;
    juce::String typed;
    juce::Range<int> selected;
    int caret = 0;
    for (auto& field : fieldsBeingEdited())
        if (field != nullptr && (field.getComponent() == &within || within.isParentOf(field)))
            if (auto* editor = field->getCurrentTextEditor())
            {
                typedInto = field;
                holder = field->getParentComponent();
                typed = editor->getText();
                selected = editor->getHighlightedRegion();
                caret = editor->getCaretPosition();
            }
    const bool wasTyped = typedInto != nullptr;
    change();
    // A slider whose colours change builds its text box anew: the field is the new box.
    if (wasTyped && typedInto == nullptr && holder != nullptr)
        for (auto* child : holder->getChildren())
            if (auto* box = dynamic_cast<juce::Label*>(child))
                typedInto = box;
    if (typedInto == nullptr || typedInto->isBeingEdited() || !typedInto->isShowing())
        return;
    typedInto->showEditor();
    if (auto* editor = typedInto->getCurrentTextEditor())
    {
        editor->setText(typed, false);
        if (selected.isEmpty())
            editor->setCaretPosition(caret);
        else
            editor->setHighlightedRegion(selected);
    }
}

void ModalLoop::endFieldEditsIn(juce::Component& window)
{
    // Ending one edit may end or start others.
    for (auto& field : fieldsBeingEdited())
        if (field != nullptr && field->isBeingEdited() && window.isParentOf(field))
            field->hideEditor(field->doesLossOfFocusDiscardChanges());
}
