#pragma once

#include "remote/PagedWingModel.h"

#include <array>

// Ten faders with flash keys, keys and page keys, and a two-digit display. Levels and
// flash states are kept per page; a fader takes effect on a page only once it has
// been brought within reach of the level stored there (pick-up).
class FaderWingModel : public PagedWingModel
{
public:
    static constexpr int numFaders = 10;
    static constexpr int numKeys = 42; // keys 0..29, 40 and 41 are used
    static constexpr int pickUpReach = 10;

    FaderWingModel(const WingEndpoint& endpoint, WingEventSink& sink, WingDisplayRequests& display);

    void applyStatePacket(const uint8_t* packet) override;

    void setFaderVal(int fader, uint8_t level);
    void setFlashState(int flash, bool pressed);
    void setKeyState(int key, bool pressed);

    uint8_t getLevel(int page, int fader) const { return levels[(size_t)page][(size_t)fader]; }

private:
    std::array<std::array<uint8_t, numFaders>, numPages> levels{};
    std::array<bool, numFaders> pickedUp{};
    std::array<std::array<bool, numFaders>, numPages> flashes{};
    std::array<bool, numKeys> keys{};
};
