#pragma once

#include "support/TestSupport.h"

#include <juce_events/juce_events.h>

// liblo's oscdump listening on a loopback port, for the tests that check that other
// OSC software understands the program. Its lines go to a file as they come, so that
// a test waits for them (and for oscdump to listen) instead of for a time.
class OscDump
{
public:
    explicit OscDump(int port)
        : port(port), output(uniqueTempFolder("ombra-oscdump").withFileExtension("txt"))
    {
        started = process.start(juce::StringArray{"/bin/sh", "-c", "exec oscdump -L \"$0\" > \"$1\"",
                                                  juce::String(port), output.getFullPathName()});
    }
    ~OscDump()
    {
        process.kill();
        process.waitForProcessToFinish(5000);
        output.deleteFile();
    }

    // True once oscdump has bound its port (the port shows in the kernel's UDP tables).
    bool waitUntilListening(int timeoutMs = 10000)
    {
        const auto hexPort = ":" + juce::String::toHexString(port).toUpperCase().paddedLeft('0', 4);
        return started && waitUntil(
                              [&]
                              {
                                  for (const char* table : {"/proc/net/udp", "/proc/net/udp6"})
                                  {
                                      juce::StringArray lines;
                                      juce::File(table).readLines(lines);
                                      for (const auto& line : lines)
                                      {
                                          const auto fields =
                                              juce::StringArray::fromTokens(line.trim(), " ", "");
                                          if (fields.size() > 1 && fields[1].endsWith(hexPort))
                                              return true;
                                      }
                                  }
                                  return false;
                              },
                              timeoutMs);
    }

    // True once what oscdump printed holds the text.
    bool waitForText(const juce::String& text, int timeoutMs = 10000)
    {
        return waitUntil([&] { return printed().contains(text); }, timeoutMs);
    }

    juce::String printed() const { return output.loadFileAsString(); }

private:
    // Runs the message loop meanwhile when called on the message thread: what is sent
    // may go out from there.
    template <typename F> static bool waitUntil(F&& condition, int timeoutMs)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)timeoutMs;
        while (!condition())
        {
            if (juce::Time::getMillisecondCounter() >= end)
                return false;
            auto* mm = juce::MessageManager::getInstanceWithoutCreating();
            if (mm != nullptr && mm->isThisTheMessageThread())
                mm->runDispatchLoopUntil(10);
            else
                juce::Thread::sleep(10);
        }
        return true;
    }

    const int port;
    const juce::File output;
    juce::ChildProcess process;
    bool started = false;
};
