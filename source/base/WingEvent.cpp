#include "base/WingEvent.h"

#include <cstddef>

namespace
{
template <typename Item> bool samePlaces(const std::vector<Item>& a, const std::vector<Item>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].page != b[i].page || a[i].index != b[i].index)
            return false;
    return true;
}
} // namespace

bool WingEvent::operator==(const WingEvent& other) const
{
    if (kind == 0 && other.kind == 0)
        return page == other.page;

    if (!samePlaces(keys, other.keys) || !samePlaces(flashes, other.flashes) ||
        !samePlaces(sliders, other.sliders))
        return false;

    if (encoders.size() != other.encoders.size())
        return false;
    for (std::size_t i = 0; i < encoders.size(); ++i)
        if (encoders[i].encoder != other.encoders[i].encoder)
            return false;
    return true;
}
