/*
 * Gives all waits of one action a common deadline instead of a full allowance each. meet() decides
 * for each request or failure whether it continues the action or, after more than quietMs of
 * silence, opens a new one.
 */
#include "database/BusyBudget.h"

BusyBudget::BusyBudget(int ms) : perActionMs(ms) {}

void BusyBudget::meet(Clock::time_point now)
{
    if (!inAction || now - lastMet > std::chrono::milliseconds(quietMs))
    {
        inAction = true;
        told = false;
        *answeredInThisMessage = false;
        deadline = now + std::chrono::milliseconds(perActionMs);
    }
    lastMet = now;
}

int BusyBudget::millisecondsLeft()
{
    const auto now = Clock::now();
    meet(now);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
    // With 1000 ms per action, a call 300 ms after the first gets 700.
    return left > 0 ? (int)left : 0;
}

bool BusyBudget::firstFailure()
{
    const auto now = Clock::now();
    meet(now);
    // The first failure uses up the allowance, so later waits in this action get 0.
    deadline = now;
    if (told)
        return false;
    told = true;
    return true;
}

std::shared_ptr<bool> BusyBudget::boxAnswered()
{
    // Time the box stood open must not count as silence, which would start a new action.
    lastMet = Clock::now();
    *answeredInThisMessage = true;
    return answeredInThisMessage;
}

void BusyBudget::newAction()
{
    inAction = false;
    *answeredInThisMessage = false;
}

bool BusyBudget::toldInThisAction() const
{
    return inAction && told &&
           (*answeredInThisMessage || Clock::now() - lastMet <= std::chrono::milliseconds(quietMs));
}
