/*
 * Holds what the wing models share: turning key and page changes into events for the sink, and
 * leaving display requests for the driver thread. A request fills the shared structure first and
 * calls wake last.
 */
#include "remote/WingModel.h"

WingModel::WingModel(const WingEndpoint& endpoint, WingEventSink& sink, WingDisplayRequests& display)
    : endpoint(endpoint), sink(sink), display(display)
{
}

void WingModel::requestNumberDisplay(int number)
{
    display.numberEndpoint = endpoint;
    display.number = (uint8_t)juce::jlimit(0, 99, number);
    display.numberRequested = true;
    if (display.wake)
        display.wake();
}

void WingModel::requestTextDisplay(const juce::StringArray& lines)
{
    display.text = lines;
    display.textEndpoint = endpoint;
    display.textRequested = true;
    if (display.wake)
        display.wake();
}

// Held states are updated even when the page cannot move, so a key held at the limit must be
// released before it counts again. With both keys newly down, down preferred and current equal to
// lowest 1, down is impossible and the result is +1.
int WingModel::PageKeys::step(bool upPressed, bool downPressed, int current, int lowest, int highest,
                              bool preferDown)
{
    const bool upPress = upPressed && !upHeld;
    const bool downPress = downPressed && !downHeld;
    upHeld = upPressed;
    downHeld = downPressed;
    const bool canUp = upPress && current < highest;
    const bool canDown = downPress && current > lowest;
    if (preferDown && canDown)
        return -1;
    if (canUp)
        return 1;
    return canDown ? -1 : 0;
}

void WingModel::applyKey(bool& state, bool pressed, int wingType, int keyPage, int key, int eventPage)
{
    if (state == pressed)
        return;
    state = pressed;
    if (!pressed)
        return;
    WingEvent event;
    event.wingType = wingType;
    event.kind = 1;
    event.page = eventPage;
    event.keys.push_back({keyPage, key, true});
    post(event);
}

void WingModel::changePage(int wingType, int step)
{
    // Not clamped here: the caller passes a step already kept in range, as PageKeys::step returns.
    page += step;
    WingEvent event;
    event.wingType = wingType;
    event.kind = 0;
    event.page = page;
    post(event);
    requestNumberDisplay(page);
}
