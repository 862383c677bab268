// The stored parameter texts of triggers: the first line is a source code, the rest
// the Params text. Every reader must take it, and what it reads must write back to a
// text that reads the same.
#include "FuzzSupport.h"

#include "base/TriggerSourceNames.h"
#include "base/TriggerText.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::quietLoopbackOnly();
    loadTriggerSourceNames();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto text = FuzzSupport::validText(data, size);
    // Returning -1 tells libFuzzer not to add the input to its corpus, so text that validText
    // refuses is not built upon.
    if (!text)
        return -1;
    // A first line of 3 followed by a line abc gives source 3 and params abc. With no line break
    // the whole input is the source text and params is empty.
    const int source = text->upToFirstOccurrenceOf("\n", false, false).getIntValue();
    const auto params = text->fromFirstOccurrenceOf("\n", false, false);

    const auto shown = TriggerText::displayText(source, params);
    // The first line may hold any number, so the same params also go through codes 0 to 10 on each
    // run.
    for (int s = 0; s <= 10; ++s)
        TriggerText::displayText(s, params);
    if (source != triggerKeyboard && source != triggerWingEvent && shown.isEmpty())
        FuzzSupport::fail("a trigger shows as nothing", *text);

    // Parsed values are compared here, not texts, so params may be spelled differently from what
    // keyboardParams writes.
    const auto key = TriggerText::parseKeyboardParams(params);
    if (key.textCharacter != 0 || TriggerText::parseKeyboardParams(TriggerText::keyboardParams(key)) != key)
        FuzzSupport::fail("a key trigger does not read back", *text);

    const auto midi = TriggerText::parseMidiParams(params);
    // The size is checked first because the memcmp below reads three bytes.
    if (midi.getRawDataSize() != 3)
        FuzzSupport::fail("a MIDI trigger is not three bytes", *text);
    const auto midiAgain = TriggerText::parseMidiParams(TriggerText::midiParams(midi));
    if (std::memcmp(midi.getRawData(), midiAgain.getRawData(), 3) != 0)
        FuzzSupport::fail("a MIDI trigger does not read back", *text);

    const auto wing = TriggerText::parseWingParams(params).event;
    const auto wingText = TriggerText::wingParams(wing);
    const auto wingAgain = TriggerText::parseWingParams(wingText).event;
    // Type, kind and page are compared by themselves besides operator==, and a second writing must
    // give the identical text.
    if (!(wingAgain == wing) || wingAgain.wingType != wing.wingType || wingAgain.kind != wing.kind ||
        wingAgain.page != wing.page || TriggerText::wingParams(wingAgain) != wingText)
        FuzzSupport::fail("a wing trigger does not read back", *text);
    return 0;
}
