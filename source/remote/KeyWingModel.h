#pragma once

#include "remote/PagedWingModel.h"

#include <array>

// Sixty keys, page keys and a two-digit display. Key states are kept per page, so a
// key held across a page change is pressed anew on the new page.
class KeyWingModel : public PagedWingModel
{
public:
    static constexpr int numKeys = 60;

    KeyWingModel(const WingEndpoint& endpoint, WingEventSink& sink, WingDisplayRequests& display);

    void applyStatePacket(const uint8_t* packet) override;

    void setKeyState(int key, bool pressed);

private:
    std::array<std::array<bool, numKeys>, numPages> keys{};
};
