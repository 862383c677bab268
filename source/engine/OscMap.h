#pragma once

#include "engine/DmxOsc.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

// A layer's oscillators by engine channel, walked in ascending channel order. Kept
// as one sorted array: the frame step walks every oscillator of every layer, and a
// node-based map spends most of that time following pointers.
class OscMap
{
public:
    using value_type = std::pair<int32_t, DmxOsc>;
    using iterator = std::vector<value_type>::iterator;
    using const_iterator = std::vector<value_type>::const_iterator;

    iterator begin() { return items.begin(); }
    iterator end() { return items.end(); }
    const_iterator begin() const { return items.begin(); }
    const_iterator end() const { return items.end(); }
    size_t size() const { return items.size(); }
    bool empty() const { return items.empty(); }
    void clear() { items.clear(); }

    iterator find(int32_t channel)
    {
        const auto it = lowerBound(channel);
        return (it != items.end() && it->first == channel) ? it : items.end();
    }

    // The oscillator of the channel, made with the given one when there is none.
    std::pair<iterator, bool> emplace(int32_t channel, const DmxOsc& osc)
    {
        const auto it = lowerBound(channel);
        if (it != items.end() && it->first == channel)
            return {it, false};
        return {items.insert(it, value_type(channel, osc)), true};
    }

    size_t erase(int32_t channel)
    {
        const auto it = find(channel);
        if (it == items.end())
            return 0;
        items.erase(it);
        return 1;
    }

    DmxOsc& at(int32_t channel)
    {
        const auto it = find(channel);
        if (it == items.end())
            throw std::out_of_range("no oscillator on this channel");
        return it->second;
    }

private:
    iterator lowerBound(int32_t channel)
    {
        return std::lower_bound(items.begin(), items.end(), channel,
                                [](const value_type& item, int32_t ch) { return item.first < ch; });
    }

    std::vector<value_type> items;
};
