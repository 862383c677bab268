#include "engine/ThreadPriority.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

void ThreadPriority::raise()
{
    // The nice value first: the thread keeps it while it leaves real time to render.
    improveNice();
    realtimeAllowed = enterRealtime();
}

void ThreadPriority::setRunningFlatOut(bool runningFlatOut)
{
    if (runningFlatOut == flatOut)
        return;
    flatOut = runningFlatOut;
    if (!realtimeAllowed)
        return;
    if (flatOut)
        leaveRealtime();
    else
        enterRealtime();
}

bool ThreadPriority::enterRealtime()
{
    sched_param param{};
    param.sched_priority = realtimePriority;
    if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0)
        return true;
    // A user without the privilege may still hold a smaller real-time allowance.
    rlimit limit{};
    if (getrlimit(RLIMIT_RTPRIO, &limit) != 0 || limit.rlim_cur == 0 ||
        limit.rlim_cur >= (rlim_t)realtimePriority)
        return false;
    param.sched_priority = (int)limit.rlim_cur;
    return pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
}

void ThreadPriority::leaveRealtime()
{
    sched_param param{};
    param.sched_priority = 0;
    pthread_setschedparam(pthread_self(), SCHED_OTHER, &param);
}

void ThreadPriority::improveNice()
{
    // On Linux a nice value set for a thread id applies to that thread alone.
    const pid_t tid = gettid();
    errno = 0;
    const int now = getpriority(PRIO_PROCESS, (id_t)tid);
    if (errno != 0 || now <= betterNice)
        return;
    if (setpriority(PRIO_PROCESS, (id_t)tid, betterNice) == 0)
        return;
    // Without the privilege, RLIMIT_NICE allows values down to 20 - limit.
    rlimit limit{};
    if (getrlimit(RLIMIT_NICE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return;
    const int allowed = std::max(betterNice, 20 - (int)std::min<rlim_t>(limit.rlim_cur, 40));
    if (allowed < now)
        setpriority(PRIO_PROCESS, (id_t)tid, allowed);
}
