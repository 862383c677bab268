#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

// One running instance per program and user. The first instance holds a lock file
// and listens on a user-only Unix-domain socket; a later launch sends its command
// line there and exits. Messages are delivered on the message thread. The socket is
// removed when the instance is destroyed, when the process is ended by SIGTERM or
// SIGHUP, or through removeSocketOfThisProcess() before a quick exit.
class SingleInstance
{
public:
    // `name` tells the programs apart ("ombra", "ombra-player"); `folder` holds the
    // lock and socket (AppPaths::runtimeFolder() in the programs).
    SingleInstance(juce::String name, juce::File folder);
    ~SingleInstance();

    // True when this process is now the running instance and listens for messages.
    bool acquire(std::function<void(const juce::String&)> onMessage);

    // Hands `message` to the running instance; false when none listens.
    bool sendToRunningInstance(const juce::String& message) const;

    // Removes the socket this process listens on, for a process about to end without
    // running destructors (std::_Exit). Safe in a signal handler.
    static void removeSocketOfThisProcess();

    // The message the listener hands on for the bytes one connection sent: their text,
    // or nothing when there are more than a message may hold.
    static std::optional<juce::String> messageFromBytes(const std::string& bytes);

    juce::File socketFile() const { return folder.getChildFile(name + ".socket"); }
    juce::File lockFile() const { return folder.getChildFile(name + ".lock"); }

private:
    void listen();
    void wakeListener();

    juce::String name;
    juce::File folder;
    int lockFd = -1;
    int listenFd = -1;
    int wakePipe[2] = {-1, -1};        // ends the listener's wait when the instance goes
    bool handlesEndingSignals = false; // this one's socket is the process's (removeSocketOfThisProcess)
    std::atomic<bool> stopping{false};
    std::thread listener;
    std::function<void(const juce::String&)> callback;
};
