#pragma once

// Scheduling of the engine thread. On a machine whose cores are all busy, a normal
// thread woken at its frame deadline may wait for the running thread's time slice
// to end; a low real-time priority, else a better nice value, lets the frame start
// on time. Whatever the system refuses is left as it was, without a word.
// Every call acts on the calling thread.
class ThreadPriority
{
public:
    // Raises the calling thread as far as the user is allowed.
    void raise();

    // While rendering, frames follow each other without sleeping: a real-time thread
    // doing that would hold its core from every normal thread, so the thread takes the
    // normal class meanwhile (with its better nice value) and returns to real time once
    // frames are paced again.
    void setRunningFlatOut(bool flatOut);

    // The real-time priority asked for: low, below audio servers' threads.
    static constexpr int realtimePriority = 10;
    // The nice value asked for too; what remains where real time is refused or left.
    static constexpr int betterNice = -10;

private:
    bool enterRealtime();
    void leaveRealtime();
    void improveNice();

    bool realtimeAllowed = false;
    bool flatOut = false;
};
