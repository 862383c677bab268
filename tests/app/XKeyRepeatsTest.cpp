// The test's declarations come before the framework's X declarations, whose macros
// (Bool, None) would rename them; those are wanted for the program's display.
#include <gtest/gtest.h>

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "support/ProgramScenario.h"
#include "ui/XLibraryFunction.h"

namespace
{
// Whether the X server sends the program's connection a held key's repeats as presses
// alone, without a release before each; nothing to ask without a display.
std::optional<bool> repeatsWithPressesAlone()
{
    using GetDetectableAutoRepeat = Bool (*)(Display*, Bool*);
    auto* windowing = juce::XWindowSystem::getInstanceWithoutCreating();
    const auto get = xLibraryFunction<GetDetectableAutoRepeat>("XkbGetDetectableAutoRepeat");
    if (windowing == nullptr || windowing->getDisplay() == nullptr || get == nullptr)
        return std::nullopt;
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    Bool supported = False;
    return get(windowing->getDisplay(), &supported) != False && supported != False;
}
} // namespace

// A held key repeats, and the X server sends each repeat as a release and a press
// unless asked otherwise. The framework took a release for real when its press came
// in a later read, and the window's key listener fired the key's trigger again: a held
// key switched its show-control cell off and on (the program's own loop reads them
// apart; a test's loop reads them together). While the program runs, the server
// repeats with presses alone for it; once it has ended, as before.
TEST(XKeyRepeats, TheProgramIsSentAHeldKeysRepeatsAsPressesAlone)
{
    {
        ProgramScenario program;
        program.start(program.makeShow("Show.omb"));
        const auto alone = repeatsWithPressesAlone();
        ASSERT_TRUE(alone.has_value());
        EXPECT_TRUE(*alone);
    }
    const auto after = repeatsWithPressesAlone();
    if (after.has_value())
        EXPECT_FALSE(*after);
}
