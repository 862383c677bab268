#pragma once

#include "base/PromptService.h"
#include "base/TermMsg.h"
#include "base/Utf8Text.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>

// Shared set-up of the fuzz targets: loopback only, no console echo, a private
// temporary folder, and text made from the input bytes.
namespace FuzzSupport
{
// Answers every box with the function's answer, for the life of the process.
inline void answerPrompts(std::function<int(const PromptRequest&)> answer)
{
    struct Host : PromptHost
    {
        int showPrompt(const PromptRequest& request) override { return answer(request); }
        std::function<int(const PromptRequest&)> answer;
    };
    static Host host;
    host.answer = std::move(answer);
    PromptService::setHost(&host);
}

// Called once from LLVMFuzzerInitialize.
inline void quietLoopbackOnly()
{
    setenv("OMBRA_LOOPBACK_ONLY", "1", 1);
    setConsoleAttached(true); // thousands of runs would flood the fuzzer's output
}

// A folder of this process's own, removed when the process ends.
inline const juce::File& tempFolder()
{
    struct Folder
    {
        Folder()
        {
            file = juce::File::getSpecialLocation(juce::File::tempDirectory)
                       .getChildFile("ombra-fuzz-" + juce::Uuid().toString());
            file.createDirectory();
        }
        ~Folder() { file.deleteRecursively(); }
        juce::File file;
    };
    static const Folder folder;
    return folder.file;
}

// The bytes up to the first NUL as text, through the program's one strict conversion:
// how outside text reaches the parsers.
inline std::optional<juce::String> validText(const uint8_t* data, size_t size)
{
    const auto* chars = reinterpret_cast<const char*>(data);
    const auto length = strnlen(chars, std::min<size_t>(size, 1 << 20));
    return textFromUtf8(chars, length);
}

// A fault the fuzzer must report although nothing crashed.
[[noreturn]] inline void fail(const char* what, const juce::String& detail)
{
    fprintf(stderr, "FUZZ CHECK FAILED: %s: %s\n", what, detail.toRawUTF8());
    std::abort();
}
} // namespace FuzzSupport
