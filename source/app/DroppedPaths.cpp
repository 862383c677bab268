// The framework's X declarations, for the drop's selection on the window.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "app/DroppedPaths.h"

#include "base/AppPaths.h"
#include "base/FileUriList.h"
#include "base/PathAlias.h"
#include "base/Utf8Text.h"

#include <algorithm>
#include <string>

namespace
{
// The window property the framework has the drop's list written to; it reads it and
// leaves it there until the next drop.
constexpr const char* dropProperty = "JXSelectionWindowProperty";

std::string dropListOn(const juce::Component& window)
{
    std::string list;
#if JUCE_LINUX || JUCE_BSD
    auto* peer = window.getPeer();
    auto* windowing = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowing != nullptr ? windowing->getDisplay() : nullptr;
    if (peer == nullptr || display == nullptr)
        return list;
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto property = juce::XWindowSystemUtilities::Atoms::getIfExists(display, dropProperty);
    if (property == None)
        return list;
    // Read in parts, as the framework does: the offset counts 32-bit units.
    for (;;)
    {
        const juce::XWindowSystemUtilities::GetXProperty part(display, (::Window)peer->getNativeHandle(),
                                                              property, (long)(list.size() / 4), 65536, false,
                                                              AnyPropertyType);
        if (!part.success || part.actualFormat != 8)
            break;
        list.append((const char*)part.data, (size_t)part.numItems);
        if (part.bytesLeft == 0)
            break;
    }
#else
    juce::ignoreUnused(window);
#endif
    return list;
}

// The bytes the framework's text holds: it keeps a path's bytes as they are, also
// where they are not UTF-8, and such text is only ever compared as bytes here.
std::string bytesOf(const juce::String& text)
{
    return std::string(text.toRawUTF8());
}

// Each of `files` whose bytes the list names, and are not UTF-8, through its link.
juce::StringArray namedThroughLinks(const std::string& uriList, const juce::StringArray& files,
                                    const juce::File& linkFolder)
{
    const auto paths = FileUriList::pathsOf(uriList);
    juce::StringArray resolved;
    for (const auto& file : files)
    {
        const auto bytes = bytesOf(file);
        const bool listed = std::find(paths.begin(), paths.end(), bytes) != paths.end();
        resolved.add(listed && !isStrictUtf8(bytes.data(), bytes.size())
                         ? textFromUtf8(PathAlias::textFor(bytes, linkFolder))
                         : file);
    }
    return resolved;
}
} // namespace

juce::StringArray DroppedPaths::resolve(const juce::Component& window, const juce::StringArray& files)
{
    return namedThroughLinks(dropListOn(window), files, AppPaths::runtimeFolder());
}
