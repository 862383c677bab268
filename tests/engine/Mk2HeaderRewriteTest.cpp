/*
 * Rewrites the header page of a stored show through the driver, against an emulated USB box, and
 * checks the box's memory as well as the commands it received. storeShow fills the memory and
 * newHeader gives the page to write; two of the tests hook the box's messages to silence it
 * partway through.
 */
#include "engine/Mk2HeaderRewrite.h"
#include "engine/Crc16Xmodem.h"
#include "engine/DmxUsbLinkComms.h"
#include "support/ScriptedPrompts.h"
#include "support/UsbLinkEmulator.h"

#include <gtest/gtest.h>

#include <thread>

using Bytes = std::vector<uint8_t>;

namespace
{
class Mk2HeaderRewriteTest : public ::testing::Test
{
protected:
    static UsbLinkEmulator::Settings settings()
    {
        UsbLinkEmulator::Settings s;
        s.busyQueries = 1;
        return s;
    }

    // A stored show: its header page, then records up to past the first sector.
    void storeShow()
    {
        Link2ShowHeader stored;
        stored.setName("Old show");
        stored.setRecordCount(700);
        stored.setChannelCount(12);
        stored.updateCrc();
        box.setMemory(0, Bytes(stored.bytes.begin(), stored.bytes.end()));
        // 256 + 5000 bytes reach 1160 bytes past the 4096-byte sector, so the test sees both the
        // records that share the header's sector and some beyond it.
        Bytes records(5000);
        // Neighbouring bytes differ, so records that come back erased or shifted by a byte do not
        // compare equal.
        for (size_t i = 0; i < records.size(); ++i)
            records[i] = (uint8_t)(i * 7 + 3);
        box.setMemory(256, records);
    }

    // Leaves the CRC unset: the rewrite has to fill it in.
    Link2ShowHeader newHeader() const
    {
        Link2ShowHeader header;
        header.setName("Gala");
        header.setRecordCount(700);
        header.setChannelCount(12);
        header.setLoopDelay(200);
        header.setLoopCount(3);
        header.setFlags(Link2ShowHeader::flagPortDmx2);
        return header;
    }

    ScriptedPrompts prompts;
    // Members are built from the top down: found needs the path of box, and the driver comes after
    // both and goes first.
    UsbLinkEmulator box{settings()};
    UsbEmulatorDiscovery found{{box.path()}};
    DmxUsbLinkComms driver{0, 0, false};
};
} // namespace

TEST_F(Mk2HeaderRewriteTest, NewHeaderWithItsCrcAndTheSectorsRecordsKept)
{
    storeShow();
    const Bytes before = box.memory(256, 5000);
    ASSERT_TRUE(Mk2HeaderRewrite(driver).rewrite(newHeader()));

    const Bytes page = box.memory(0, 256);
    Link2ShowHeader expected = newHeader();
    // Stops at byte 254 because the last two bytes are the CRC, low byte first, checked on its own
    // below.
    EXPECT_TRUE(std::equal(page.begin(), page.begin() + 254, expected.bytes.begin()));
    const uint16_t crc = crc16Xmodem(page.data(), 254);
    EXPECT_EQ(page[254], crc & 0xFF);
    EXPECT_EQ(page[255], crc >> 8);
    // The records that share the sector came back; those past it were never erased.
    EXPECT_EQ(box.memory(256, 5000), before);
    const auto words = box.commands();
    EXPECT_EQ(std::count(words.begin(), words.end(), "ERSE"), 1);
    // 4096 / 256 = 16 pages, each read once and written once around the single erase.
    EXPECT_EQ(std::count(words.begin(), words.end(), "WRIT"), 16);
    EXPECT_EQ(box.requestCount(207), 16);
}

TEST_F(Mk2HeaderRewriteTest, AFailedReadErasesNothing)
{
    storeShow();
    const Bytes before = box.memory(0, 4096);
    // The box stops answering after the third memory read.
    int reads = 0;
    box.setOnMessage(
        [&](int label, const Bytes&)
        {
            if (label == 207 && ++reads == 3)
                box.setSilent(true);
        });
    EXPECT_FALSE(Mk2HeaderRewrite(driver).rewrite(newHeader()));
    // The callback refers to a local counter, so it is taken off before that goes.
    box.setOnMessage(nullptr);
    EXPECT_TRUE(box.commands().empty());
    EXPECT_EQ(box.memory(0, 4096), before);
}

TEST_F(Mk2HeaderRewriteTest, APageThatFailsEndsTheRewrite)
{
    storeShow();
    // The status reply to the first page's write is lost: the rewrite fails there and
    // writes no page again and no later page.
    int writes = 0;
    box.setOnMessage(
        [&](int label, const Bytes& data)
        {
            // Silent on the first write only: a second write would let the box answer again and
            // raise the count to 2.
            if (label == 138 && std::string(data.begin(), data.begin() + 4) == "WRIT")
                box.setSilent(++writes == 1);
        });
    const bool rewritten = Mk2HeaderRewrite(driver).rewrite(newHeader());
    box.setOnMessage(nullptr);
    EXPECT_FALSE(rewritten);
    EXPECT_EQ(writes, 1);
}
