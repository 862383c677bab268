/*
 * Checks how the CI variable decides whether a missing tool fails a test. ScopedCi changes the
 * variable for the whole process, so each case holds one just while it asks.
 */
#include "support/RequiredTool.h"

#include <gtest/gtest-spi.h>

#include <optional>

namespace
{
// Sets or clears CI for its lifetime and puts the previous value back.
class ScopedCi
{
public:
    explicit ScopedCi(const char* value)
    {
        // Copied into a string because setenv and unsetenv may invalidate the pointer getenv
        // returned.
        if (const char* old = std::getenv("CI"))
            previous = old;
        if (value != nullptr)
            setenv("CI", value, 1);
        else
            unsetenv("CI");
    }
    ~ScopedCi()
    {
        if (previous)
            setenv("CI", previous->c_str(), 1);
        else
            unsetenv("CI");
    }

private:
    std::optional<std::string> previous;
};

// A fatal failure returns from the function it occurs in, which must therefore return void.
void needsAMissingTool()
{
    OMBRA_REQUIRE_TOOL(false, "frobnicate not installed");
}
} // namespace

TEST(RequiredTool, CiVariableValues)
{
    const struct
    {
        const char* value;
        bool ci;
    } cases[] = {{nullptr, false}, {"", false}, {"false", false}, {"0", false}, {"true", true}, {"1", true}};
    for (const auto& c : cases)
    {
        ScopedCi ci(c.value);
        EXPECT_EQ(runningUnderCi(), c.ci) << (c.value != nullptr ? c.value : "(unset)");
    }
}

TEST(RequiredTool, MissingToolFailsUnderCi)
{
    ScopedCi ci("true");
    EXPECT_FATAL_FAILURE(needsAMissingTool(), "missing under CI: frobnicate not installed");
}
