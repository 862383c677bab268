#pragma once

#include <juce_core/juce_core.h>

// What a program printed (standard output and error together) and how it ended, read
// from a file once it has ended. The framework's pipe reader can return early with
// nothing: a read cut short as the child ends (its exit signal) counts as the end of
// the output, which a test under ThreadSanitizer on a loaded machine met.
struct ProcessOutput
{
    juce::String text;
    bool ended = false; // within the time given; a program still running is killed
    int status = -1;

    static ProcessOutput of(const juce::StringArray& command, int timeoutMs = 600000)
    {
        ProcessOutput result;
        juce::TemporaryFile file;
        juce::StringArray args{"/bin/sh", "-c", "out=$1; shift; exec \"$@\" >\"$out\" 2>&1", "sh",
                               file.getFile().getFullPathName()};
        args.addArray(command);
        juce::ChildProcess process;
        if (!process.start(args, 0))
            return result;
        result.ended = process.waitForProcessToFinish(timeoutMs);
        if (!result.ended)
            process.kill();
        result.status = (int)process.getExitCode();
        result.text = file.getFile().loadFileAsString();
        return result;
    }
};
