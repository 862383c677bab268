#pragma once

#include <chrono>
#include <memory>

// How long the message thread may still wait for another program's lock on the show
// in the operator action under way (a typed line, a click, a window opening): every
// statement of the action draws on one budget, though the action may run them from
// several messages, and the action tells of the failure once. An action lasts while
// the lock keeps being met; a pause longer than `quietMs` without meeting it starts
// the next one. Message thread only.
class BusyBudget
{
public:
    static constexpr int quietMs = 500;

    explicit BusyBudget(int perActionMs);

    // What the action under way may still wait, in milliseconds; a statement that
    // meets the lock after a pause starts a new action with the whole budget.
    int millisecondsLeft();
    // True on the action's first failure: it is the one to be told. Nothing is left
    // to wait after it.
    bool firstFailure();
    // The box that told has been answered: the time it stood open is no pause. Until
    // the returned flag is cleared (by the message loop's next message) the action
    // counts as told, however long the caller that met the lock takes to ask.
    std::shared_ptr<bool> boxAnswered();
    // The action under way (the lock met no longer ago than the pause, or its box
    // answered in the message still running) has been told.
    bool toldInThisAction() const;
    // The next statement belongs to a new action, whatever the pause before it.
    void newAction();

private:
    using Clock = std::chrono::steady_clock;
    // Starts a new action when the lock was last met longer ago than the pause.
    void meet(Clock::time_point now);

    const int perActionMs;
    bool inAction = false;
    bool told = false;
    Clock::time_point deadline, lastMet;
    std::shared_ptr<bool> answeredInThisMessage = std::make_shared<bool>(false);
};
