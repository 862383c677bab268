#pragma once

#include <array>
#include <bit>
#include <cstdint>

// The set of engine channels (0..4095) a layer drives, walked in ascending order.
// A bit per channel: the merge walks every layer's set up to three times a frame,
// which a node-based set makes too slow at 32 full layers.
class ChannelSet
{
public:
    static constexpr unsigned capacity = 4096;

    void insert(unsigned channel)
    {
        // Tested first: on the frame path the channel is nearly always in the set
        // already, and skipping the store keeps successive inserts independent.
        if (channel < capacity && (words[channel >> 6] & bitOf(channel)) == 0)
            words[channel >> 6] |= bitOf(channel);
    }
    void erase(unsigned channel)
    {
        if (channel < capacity)
            words[channel >> 6] &= ~bitOf(channel);
    }
    bool contains(unsigned channel) const
    {
        return channel < capacity && (words[channel >> 6] & bitOf(channel)) != 0;
    }
    void clear() { words.fill(0); }
    bool empty() const
    {
        for (auto w : words)
            if (w != 0)
                return false;
        return true;
    }
    unsigned size() const
    {
        unsigned n = 0;
        for (auto w : words)
            n += (unsigned)std::popcount(w);
        return n;
    }

    // Calls f(channel) for every member in ascending order.
    template <typename F> void forEach(F&& f) const
    {
        for (unsigned w = 0; w < words.size(); ++w)
        {
            uint64_t bits = words[w];
            while (bits != 0)
            {
                const unsigned bit = (unsigned)std::countr_zero(bits);
                bits &= bits - 1;
                f((w << 6) | bit);
            }
        }
    }

    // Calls f(firstChannel, bits) for every 64 channels with a member, in ascending
    // order; bit i of bits stands for firstChannel + i.
    template <typename F> void forEachWord(F&& f) const
    {
        for (unsigned w = 0; w < words.size(); ++w)
            if (words[w] != 0)
                f(w << 6, words[w]);
    }

private:
    static uint64_t bitOf(unsigned channel) { return uint64_t{1} << (channel & 63); }

    std::array<uint64_t, capacity / 64> words{};
};
