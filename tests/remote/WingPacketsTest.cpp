/*
 * Checks the packet functions on bare byte buffers, with no driver or wing involved. Incoming
 * packets are judged by their magic, their length and, for replies, two more bytes; outgoing ones
 * are compared whole, so a change to any byte of the layout fails here.
 */
#include "remote/WingPackets.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<uint8_t> reply(uint8_t byte10, uint8_t byte11, size_t size = 28, const char* magic = "KVQR")
{
    // The filler is not 0, so a check that looked at the wrong byte for the required 0 would fail.
    std::vector<uint8_t> data(size, 0xaa);
    std::memcpy(data.data(), magic, std::min<size_t>(4, size));
    if (size > 11)
    {
        data[10] = byte10;
        data[11] = byte11;
    }
    return data;
}
} // namespace

TEST(WingPackets, DiscoveryReplyNamesTheWingKindOnlyWhenWellFormed)
{
    using K = WingPackets::WingKind;
    struct Case
    {
        const char* what;
        std::vector<uint8_t> data;
        std::optional<K> kind;
    };
    // 28 bytes is the least, not the exact size: 300 bytes pass and 27 do not, even with a valid
    // kind in byte 11.
    const Case cases[] = {
        {"fader wing", reply(0, 7), K::fader},
        {"key wing", reply(0, 8), K::key},
        {"encoder wing", reply(0, 9), K::encoder},
        {"longer reply", reply(0, 9, 300), K::encoder},
        {"27 bytes", reply(0, 7, 27), std::nullopt},
        {"byte 10 not 0", reply(1, 7), std::nullopt},
        {"kind 6", reply(0, 6), std::nullopt},
        {"state packet magic", reply(0, 7, 28, "WODD"), std::nullopt},
        {"empty", {}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WingPackets::replyKind(c.data.data(), c.data.size()), c.kind) << c.what;
}

TEST(WingPackets, EncoderByteIsOneStepByDirectionOnly)
{
    // The byte is not a signed number: 128 is still down and 129 already up. Its size is ignored,
    // so 1 and 64 are both one step.
    const std::pair<uint8_t, int> cases[] = {{0, 0},   {1, -1},  {64, -1}, {128, -1},
                                             {129, 1}, {200, 1}, {255, 1}};
    for (auto [byte, step] : cases)
        EXPECT_EQ(WingPackets::encoderDirection(byte), step) << (int)byte;
}

TEST(WingPackets, DisplayAndPollPacketsByteForByte)
{
    const auto poll = WingPackets::poll();
    EXPECT_EQ(std::vector<uint8_t>(poll.begin(), poll.end()), (std::vector<uint8_t>{'K', 'V', 'Q', 'P', 1}));

    std::vector<uint8_t> number(42, 0);
    std::memcpy(number.data(), "WIDD", 4);
    number[4] = 1;
    // The number goes out as one raw byte, not as two digit characters.
    number[37] = 49;
    const auto packet = WingPackets::twoDigitDisplay(49);
    EXPECT_EQ(std::vector<uint8_t>(packet.begin(), packet.end()), number);

    // 40 characters: the packet carries the first 32 and the end zero.
    const juce::String text = "0123456789abcdefghijklmnopqrstuvwxyzABCD";
    const auto line = WingPackets::textLine(2, text);
    // 41 bytes are 8 of header, 32 of text and the end zero in byte 40. The wing emulator takes
    // the line number from byte 7.
    std::vector<uint8_t> expected(41, 0);
    std::memcpy(expected.data(), "WIDD", 4);
    expected[4] = 1;
    expected[5] = 2;
    expected[7] = 2;
    std::memcpy(expected.data() + 8, "0123456789abcdefghijklmnopqrstuv", 32);
    EXPECT_EQ(std::vector<uint8_t>(line.begin(), line.end()), expected);
}

TEST(WingPackets, StatePacketNeedsMagicAnd28Bytes)
{
    std::vector<uint8_t> data(28, 0xff);
    std::memcpy(data.data(), "WODD", 4);
    EXPECT_TRUE(WingPackets::isStatePacket(data.data(), data.size()));
    // Same buffer, shorter length: the size passed in decides, not the memory behind it.
    EXPECT_FALSE(WingPackets::isStatePacket(data.data(), 27));
    data[3] = 'X';
    EXPECT_FALSE(WingPackets::isStatePacket(data.data(), data.size()));
}
