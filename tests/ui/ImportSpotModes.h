#pragma once

#include "fixtures/FakeFixtureServer.h"

#include <vector>

// A spot of three modes as the fixture server lists it: dimmer, pan and tilt; dimmer
// and a gobo wheel of three ranges; dimmer alone.
inline std::vector<FakeFixtureServer::Mode> spotModes()
{
    FakeFixtureServer::Channel dim{1, "Dimmer", 7, 0, 0, 255};
    FakeFixtureServer::Channel pan{2, "Pan", 1, 1, 128, -1};
    FakeFixtureServer::Channel tilt{3, "Tilt", 1, 2, 128, -1};
    FakeFixtureServer::Channel gobo{
        3, "Gobo", 3, 0, 0, 0, {{0, 0, 9, "Open"}, {0, 10, 19, "Star"}, {1, 20, 255, "Spin"}}};
    return {{501, "Basic", {dim, pan, tilt}}, {502, "Gobo", {dim, gobo}}, {503, "Single", {dim}}};
}
