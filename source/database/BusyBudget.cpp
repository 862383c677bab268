#include "database/BusyBudget.h"

BusyBudget::BusyBudget(int ms) : perActionMs(ms) {}

void BusyBudget::meet(Clock::time_point now)
{
    if (!inAction || now - lastMet > std::chrono::milliseconds(quietMs))
    {
        inAction = true;
        told = false;
        deadline = now + std::chrono::milliseconds(perActionMs);
    }
    lastMet = now;
}

int BusyBudget::millisecondsLeft()
{
    const auto now = Clock::now();
    meet(now);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
    return left > 0 ? (int)left : 0;
}

bool BusyBudget::firstFailure()
{
    const auto now = Clock::now();
    meet(now);
    deadline = now;
    if (told)
        return false;
    told = true;
    return true;
}

void BusyBudget::boxAnswered()
{
    lastMet = Clock::now();
}

void BusyBudget::newAction()
{
    inAction = false;
}

bool BusyBudget::toldInThisAction() const
{
    return inAction && told && Clock::now() - lastMet <= std::chrono::milliseconds(quietMs);
}
