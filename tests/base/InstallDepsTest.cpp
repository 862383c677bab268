#include "support/ProcessOutput.h"
#include "support/TestPaths.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Runs scripts/install-deps.sh as an ordinary user on a PATH of stand-ins: every
// package is missing, `sudo` behaves as the case says (or is absent), and apt-get
// logs its arguments and ends with the case's status.
struct Run
{
    int status = -1;
    juce::String output;
    juce::String aptCalls;
};

Run runInstallDeps(const juce::File& bin, const char* sudo, int aptStatus, const char* dpkg = "exit 1",
                   const char* groups = "user")
{
    const auto write = [&](const char* name, const juce::String& body)
    {
        const auto file = bin.getChildFile(name);
        file.replaceWithText("#!/bin/bash\n" + body + "\n", false, false, "\n");
        file.setExecutePermission(true);
    };
    for (const char* tool : {"env", "grep", "true"})
        juce::File("/usr/bin").getChildFile(tool).createSymbolicLink(bin.getChildFile(tool), true);
    // User id 1000 makes the script see an ordinary user even when the tests run as root. The
    // groups are pasted unquoted into the echo, so they must stay plain words.
    write("id",
          juce::String("case \"$1\" in -u) echo 1000 ;; -nG) echo ") + groups + " ;; *) echo user ;; esac");
    write("dpkg-query", dpkg);
    // The log exists only once apt-get has been called; without a call it reads back as empty
    // text, which is what the cases with no working sudo expect.
    const auto log = bin.getChildFile("apt-get.log");
    write("apt-get", "echo \"$*\" >> '" + log.getFullPathName() + "'\nexit " + juce::String(aptStatus));
    // With no file written, looking up sudo on this PATH fails, as on a machine without it.
    if (sudo != nullptr)
        write("sudo", sudo);

    Run run;
    // env -i drops the tests' own environment, leaving just PATH. Bash is named by its full path
    // because the folder holds no bash.
    const auto ran = ProcessOutput::of({"/usr/bin/env", "-i", "PATH=" + bin.getFullPathName(), "/bin/bash",
                                        juce::String(TestPaths::sourceFolder) + "/scripts/install-deps.sh"},
                                       120000);
    run.output = ran.text;
    run.status = ran.status;
    run.aptCalls = log.loadFileAsString();
    return run;
}
} // namespace

TEST(InstallDeps, SaysWhyNothingWasInstalledAndWhatAnAdministratorRuns)
{
    struct Case
    {
        const char* name;
        const char* sudo; // the stand-in's script, or none
        int aptStatus;
        const char* says;
        bool aptUpdateRan;
    };
    const char* refusing = "echo \"Sorry, user user may not run sudo on host.\" >&2\nexit 1";
    const char* passing = "exec \"$@\"";
    const Case cases[] = {
        {"no sudo", nullptr, 0, "Installing them needs root, and sudo is not available.", false},
        {"sudo refuses the user", refusing, 0, "sudo refused to run commands as root for this user.", false},
        {"apt-get update fails", passing, 100, "apt-get update failed.", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempFolder bin;
        const auto run = runInstallDeps(bin.getFile(), c.sudo, c.aptStatus);
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_TRUE(run.output.contains(c.says)) << run.output;
        EXPECT_TRUE(run.output.contains("Ask an administrator to run, as root:\n  apt-get update && apt-get "
                                        "install -y -qq --no-install-recommends build-essential"))
            << run.output;
        // Calls are logged in order, one line each, so the start of the log is the first call. In
        // the last case that update ends with 100, and no install may follow it.
        EXPECT_EQ(run.aptCalls.startsWith("update"), c.aptUpdateRan) << run.aptCalls;
        EXPECT_FALSE(run.aptCalls.contains("install")) << run.aptCalls;
    }
}

// The USB access note comes once, right after the packages were installed, to a user
// outside dialout; a start with everything installed says nothing.
TEST(InstallDeps, PointsAUserOutsideDialoutToTheUsbSectionAfterInstalling)
{
    const char* installed = "echo 'install ok installed'";
    const char* passing = "exec \"$@\"";
    struct Case
    {
        const char* name;
        const char* dpkg;
        const char* groups;
        bool told;
    };
    const Case cases[] = {
        {"installed now, outside dialout", "exit 1", "user audio", true},
        {"installed now, in dialout", "exit 1", "user dialout audio", false},
        {"all there, outside dialout", installed, "user audio", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempFolder bin;
        const auto run = runInstallDeps(bin.getFile(), passing, 0, c.dpkg, c.groups);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output.contains("\"USB DMX interfaces\" in README.md"), c.told) << run.output;
        EXPECT_EQ(run.output.contains("without sudo rights,\nask an administrator to run them."), c.told)
            << run.output;
        // Bash says "command not found" for a tool that is missing from the folder.
        EXPECT_FALSE(run.output.contains("not found")) << run.output;
    }
}
