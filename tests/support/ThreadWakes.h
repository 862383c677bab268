#pragma once

#include <juce_core/juce_core.h>

#include <fstream>
#include <string>

// What /proc tells of one of this process's threads, found by the name it gave itself:
// whether it sleeps, and how often it went to sleep of its own accord. A thread that
// blocks until there is work adds no switches while nothing happens; one that polls does.
struct ThreadWakes
{
    // The thread's task folder under /proc/self/task; a missing file when none has the name.
    static juce::File taskNamed(const juce::String& name)
    {
        const auto tasks = tasksNamed(name);
        return tasks.isEmpty() ? juce::File("/proc/self/task/none") : tasks.getFirst();
    }

    // The task folders of every thread with the name.
    static juce::Array<juce::File> tasksNamed(const juce::String& name)
    {
        juce::Array<juce::File> named;
        for (const auto& task :
             juce::File("/proc/self/task").findChildFiles(juce::File::findDirectories, false))
            if (task.getChildFile("comm").loadFileAsString().trim() == name)
                named.add(task);
        return named;
    }

    static long voluntarySwitches(const juce::File& task)
    {
        std::ifstream status(task.getChildFile("status").getFullPathName().toStdString());
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                return std::stol(line.substr(line.find(':') + 1));
        return -1;
    }

    // The CPU time the thread has used, in clock ticks: its user and system time,
    // fields 14 and 15 of "pid (name) state ...".
    static long cpuTicks(const juce::File& task)
    {
        const auto stat = task.getChildFile("stat").loadFileAsString();
        const auto fields =
            juce::StringArray::fromTokens(stat.fromLastOccurrenceOf(")", false, false).trim(), false);
        return fields.size() > 12 ? (long)(fields[11].getLargeIntValue() + fields[12].getLargeIntValue())
                                  : -1;
    }

    static bool isAsleep(const juce::File& task)
    {
        // "pid (name) S ...": the state follows the name's closing parenthesis.
        const auto stat = task.getChildFile("stat").loadFileAsString();
        return stat.fromLastOccurrenceOf(")", false, false).trimStart().startsWithChar('S');
    }
};
