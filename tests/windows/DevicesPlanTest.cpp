#include "support/ShellTestSupport.h"
#include "windows/DevicesWindowTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

TEST_F(DevicesWindowTest, PlanDragFollowsThePointerAtAnyZoom)
{
    ThingModel().saveThings("DeviceWindowZoom", {"0.5"});
    auto& window = open();
    auto& tabs = window.getTabs();
    tabs.setCurrentTabIndex(1);
    auto& panel = tabs.getPhysicalPanel();
    auto& plan = panel.getPlan();
    EXPECT_FLOAT_EQ(plan.getZoom(), 0.5f);
    panel.editMenuItemChosen(1);
    ASSERT_TRUE(plan.layoutMode);

    // Icon of device 1 at (5, 25) plan units: (2, 12) pixels at half size.
    const juce::Point<int> press(10, 20);
    plan.mouseDown(mouseAt(plan, press));
    plan.mouseDrag(mouseAt(plan, press + juce::Point<int>(50, 30)));
    plan.mouseUp(mouseAt(plan, press + juce::Point<int>(50, 30)));
    const auto& icon = *plan.getIcons()[0];
    EXPECT_EQ(icon.x, 105); // 50 pixels at half size: 100 plan units
    EXPECT_EQ(icon.y, 85);
    EXPECT_TRUE(plan.dirty);

    for (int i = 0; i < 11; ++i)
        plan.tick();
    EXPECT_FALSE(plan.dirty);
    EXPECT_TRUE(ThingModel().getThings("DevGridPos")[0].endsWith("|" + juce::String(icon.patchedFixtureId) +
                                                                 "|105|85|255|255|255|0|0|10"));
}

// A show file's plan rows are outside input: a position or beam reach far off
// the plan must not size the plan's images or its beams.
TEST_F(DevicesWindowTest, StoredPlanValuesAreHeldToThePlan)
{
    const auto first = db->getPatchedFixtures("DeviceNumber")[0].id;
    const auto second = db->getPatchedFixtures("DeviceNumber")[1].id;
    ThingModel().saveThings("DevGridPos",
                            {juce::String(first) + "|999999999|999999999|255|0|0|0|999999999|999999999",
                             juce::String(second) + "|-999999999|40"});
    auto& window = open();
    auto& tabs = window.getTabs();
    tabs.setCurrentTabIndex(1);
    auto& plan = tabs.getPhysicalPanel().getPlan();
    const auto& icons = plan.getIcons();
    EXPECT_EQ(icons[0]->x, PhysicalLayout::maxCoordinate);
    EXPECT_EQ(icons[0]->y, PhysicalLayout::maxCoordinate);
    EXPECT_EQ(icons[0]->power, PhysicalLayout::maxPower);
    EXPECT_EQ(icons[0]->beamWidth, PhysicalLayout::maxBeamWidth);
    EXPECT_EQ(icons[1]->x, -PhysicalLayout::maxCoordinate);
    EXPECT_EQ(icons[1]->y, 40);
    EXPECT_LE(plan.getWidth(), PhysicalLayout::maxCoordinate + 500);
    EXPECT_LE(plan.getHeight(), PhysicalLayout::maxCoordinate + 500);

    // The plan paints them, with the red beam of device 1 lit by its layer.
    DmxEngineLayer layer(engine);
    layer.inactive = false;
    layer.setChannelVal(0, 0, 255);
    plan.setShownLayer(&layer);
    const auto picture = plan.createComponentSnapshot({0, 0, 200, 200});
    EXPECT_TRUE(picture.isValid());
    plan.setShownLayer(nullptr);

    // What is saved back is the held value.
    plan.dirty = true;
    for (int i = 0; i < 11; ++i)
        plan.tick();
    EXPECT_TRUE(ThingModel().getThings("DevGridPos")[0].endsWith("|" + juce::String(first) +
                                                                 "|4000|4000|255|0|0|0|1000|180"));
}

// The stored zoom and the devices' names are outside input too: the plan's images
// grow with the square of the zoom and with the widest name, so each is held to
// what the window offers before the Device Browser (open with every show) is built.
TEST_F(DevicesWindowTest, StoredZoomAndNamesAreHeldToThePlan)
{
    const auto far = db->getPatchedFixtures("DeviceNumber")[0];
    ThingModel().saveThings("DevGridPos", {juce::String(far.id) + "|4000|4000"});
    const auto huge = juce::String::repeatedString("W", 3000000);
    db->execQuery("UPDATE PatchedFixtures SET CustomName=? WHERE PatchedFixtureID=?", {huge, far.id});

    const struct
    {
        const char* stored;
        float zoom;
    } cases[] = {{"100000", 2.0f}, {"20", 2.0f}, {"2.5", 2.0f}, {"0.7", 0.7f}, {"0.01", 0.3f}, {"-3", 0.3f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored);
        delete DevicesWindow::current();
        ThingModel().saveThings("DeviceWindowZoom", {c.stored});
        auto& window = open();
        auto& tabs = window.getTabs();
        tabs.setCurrentTabIndex(1);
        auto& plan = tabs.getPhysicalPanel().getPlan();
        EXPECT_FLOAT_EQ(plan.getZoom(), c.zoom);
        // By hand: the icon's centre at 4017, the name's box 217 plan units either
        // side of it, at most 2.0 view pixels a unit, plus the 10 pixel margin; the
        // bottom is the icon and its 13 units of label below.
        EXPECT_LE(plan.getWidth(), juce::jmax(800, (int)(4234 * c.zoom) + 10));
        EXPECT_LE(plan.getHeight(), juce::jmax(600, (int)(4000 * c.zoom) + (int)(48 * c.zoom) + 10));
        // A zoom change on the plan itself is held as well.
        plan.setZoom(50.0f);
        EXPECT_FLOAT_EQ(plan.getZoom(), 2.0f);
        plan.setZoom(c.zoom);
    }

    // Every tab shows the start of the name, cut to a length that is cheap to draw.
    auto& tabs = DevicesWindow::current()->getTabs();
    const auto shown = huge.substring(0, PatchedFixtureModel::maxShownNameLength);
    EXPECT_EQ(tabs.getPhysicalPanel().getPlan().getIcons()[0]->name, shown);
    EXPECT_EQ(tabs.getGridPanel().getGrid().getCells()[0].name, shown);
    EXPECT_EQ(tabs.getTreePanel().getTree().getRow(0)->text, "1:" + shown);
}

// A picture file of a few bytes can declare a picture of billions of pixels: the
// declared size is read from the header and checked before anything is decoded.
TEST_F(DevicesWindowTest, BackgroundImageHeaderSizeIsCheckedBeforeDecoding)
{
    auto bytesOf = [](const juce::Image& image, juce::ImageFileFormat&& format)
    {
        juce::MemoryOutputStream out;
        EXPECT_TRUE(format.writeImageToStream(image, out));
        return out.getMemoryBlock();
    };
    const juce::Image picture(juce::Image::RGB, 12, 8, true);
    const auto png = bytesOf(picture, juce::PNGImageFormat());
    auto hugePng = png;         // IHDR width and height, big-endian, at 16 and 20
    for (int offset : {16, 20}) // 60000 = 0x0000ea60
        for (auto [at, byte] : {std::pair{0, 0x00}, {1, 0x00}, {2, 0xea}, {3, 0x60}})
            hugePng[(size_t)(offset + at)] = (char)byte;
    const auto jpeg = bytesOf(picture, juce::JPEGImageFormat());
    // A GIF whose screen is 8 x 8 but whose first frame, after a comment
    // extension, is 20000 x 20000.
    const juce::uint8 gifBytes[] = {'G',  'I',  'F',  '8',  '9', 'a', 8, 0,    8,    0, 0,  0,
                                    0,    '!',  0xfe, 2,    'h', 'i', 0, ',',  0,    0, 0,  0,
                                    0x20, 0x4e, 0x20, 0x4e, 0,   2,   2, 0x44, 0x01, 0, ';'};
    const juce::MemoryBlock gif(gifBytes, sizeof(gifBytes));
    // An 8 x 8 frame whose first code size is 12, beyond GIF's 8.
    const juce::uint8 wideCodeBytes[] = {'G', 'I', 'F', '8', '9', 'a', 8, 0, 8,  0, 0,    0,    0, ',', 0,
                                         0,   0,   0,   8,   0,   8,   0, 0, 12, 2, 0x44, 0x01, 0, ';'};
    const juce::MemoryBlock wideCodes(wideCodeBytes, sizeof(wideCodeBytes));

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        std::optional<juce::Point<int>> size;
        bool loads;
    };
    const Case cases[] = {
        {"a.png", png, juce::Point<int>(12, 8), true},
        {"huge.png", hugePng, juce::Point<int>(BackgroundImage::maxSide + 1, BackgroundImage::maxSide + 1),
         false},
        {"a.jpg", jpeg, juce::Point<int>(12, 8), true},
        {"huge.gif", gif, juce::Point<int>(20000, 20000), false},
        {"wide-codes.gif", wideCodes, std::nullopt, false},
        {"cut.png", juce::MemoryBlock(png.getData(), 20), std::nullopt, false},
        {"text.png", juce::MemoryBlock("not a picture", 13), std::nullopt, false},
    };
    for (const auto& c : cases)
    {
        juce::MemoryInputStream in(c.bytes, false);
        EXPECT_EQ(BackgroundImage::declaredSize(in), c.size) << c.name;
        const auto file = folder.getChildFile(c.name);
        ASSERT_TRUE(file.replaceWithData(c.bytes.getData(), c.bytes.getSize()));
        EXPECT_EQ(BackgroundImage::load(file.getFullPathName()).isValid(), c.loads) << c.name;
    }
    EXPECT_TRUE(BackgroundImage::isAcceptedSize({8000, 5000}));
    EXPECT_FALSE(BackgroundImage::isAcceptedSize({8000, 5001}));
    EXPECT_FALSE(BackgroundImage::isAcceptedSize({0, 10}));
}

// PNGs and JPEGs are decoded by the program's own readers: colours come out in place and
// premultiplied, and a damaged file (a bad checksum, cut off in its pixel data,
// which once crashed the decoder) is refused, not shown.
TEST_F(DevicesWindowTest, BackgroundPngsKeepTheirColoursAndDamagedOnesAreRefused)
{
    juce::Image picture(juce::Image::ARGB, 3, 2, true);
    picture.setPixelAt(0, 0, juce::Colour(0xffff0000));
    picture.setPixelAt(1, 0, juce::Colour(0xff0000ff));
    picture.setPixelAt(2, 0, juce::Colour(0x8000ff00));
    juce::MemoryOutputStream out;
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(picture, out));
    const auto png = out.getMemoryBlock();

    const auto good = folder.getChildFile("good.png");
    ASSERT_TRUE(good.replaceWithData(png.getData(), png.getSize()));
    const auto image = BackgroundImage::load(good.getFullPathName());
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.getWidth(), 3);
    EXPECT_EQ(image.getHeight(), 2);
    EXPECT_EQ(image.getPixelAt(0, 0).getARGB(), 0xffff0000u);
    EXPECT_EQ(image.getPixelAt(1, 0).getARGB(), 0xff0000ffu);
    const auto half = image.getPixelAt(2, 0); // half-transparent green, not premultiplied twice
    EXPECT_EQ(half.getAlpha(), 0x80);
    EXPECT_NEAR(half.getGreen(), 0xff, 5); // stored premultiplied: 7 bits at half alpha; twice would be ~0x80
    EXPECT_EQ(half.getRed(), 0);
    EXPECT_EQ(image.getPixelAt(0, 1).getAlpha(), 0);

    auto badChecksum = png; // IHDR's checksum follows its 13 bytes, at 29
    badChecksum[29] = (char)(badChecksum[29] ^ 0x55);
    const juce::MemoryBlock cut(png.getData(), png.getSize() - 20); // into the pixel data
    // A JPEG whose quantization table names table 5 of the four there are.
    juce::MemoryOutputStream jpegOut;
    ASSERT_TRUE(juce::JPEGImageFormat().writeImageToStream(picture, jpegOut));
    auto badTable = jpegOut.getMemoryBlock();
    const auto* begin = static_cast<const char*>(badTable.getData());
    const auto dqt = std::search(begin, begin + badTable.getSize(), "\xff\xdb", "\xff\xdb" + 2) - begin;
    ASSERT_LT((size_t)dqt + 4, badTable.getSize());
    badTable[(size_t)dqt + 4] = 0x05; // after the marker and its two length bytes
    for (const auto& [name, bytes] :
         {std::pair{"checksum.png", badChecksum}, {"cut-pixels.png", cut}, {"table.jpg", badTable}})
    {
        const auto file = folder.getChildFile(name);
        ASSERT_TRUE(file.replaceWithData(bytes.getData(), bytes.getSize()));
        EXPECT_FALSE(BackgroundImage::load(file.getFullPathName()).isValid()) << name;
    }
}

// GIFs are decoded by the program's own reader. The good one is interlaced, with
// red, green, blue and white and white as the transparent index; the damaged ones
// once sent the decoder round a loop of codes that wrote past its stack.
TEST_F(DevicesWindowTest, BackgroundGifsShowTheirFirstFrameAndDamagedCodesAreRefused)
{
    auto gif = [](const char* hex)
    {
        juce::MemoryBlock bytes;
        bytes.loadFromHexString(hex);
        return bytes;
    };
    // A 4 x 6 frame whose rows arrive in the order 0, 4, 2, 1, 3, 5.
    const auto good = gif("47494638396104000600810000ff000000ff000000ffffffff21f90401000003002c00000000"
                          "0400060040020a846fa2121d03820a6014003b");
    const char* const rows[] = {"RRRR", "GGGG", "BBBB", ".RGB", "RRRR", "BGR."};
    const auto file = folder.getChildFile("plan.gif");
    ASSERT_TRUE(file.replaceWithData(good.getData(), good.getSize()));
    const auto image = BackgroundImage::load(file.getFullPathName());
    ASSERT_TRUE(image.isValid());
    ASSERT_EQ(image.getBounds(), juce::Rectangle<int>(0, 0, 4, 6));
    const std::map<char, juce::uint32> colours{
        {'R', 0xffff0000}, {'G', 0xff00ff00}, {'B', 0xff0000ff}, {'.', 0x00000000}};
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(image.getPixelAt(x, y).getARGB(), colours.at(rows[y][x])) << x << "," << y;

    // Header, 16 x 16 frame, four colours, code size 2, then the codes' blocks.
    const juce::String head = "47494638396110001000810000ff000000ff000000ffffffff2c00000000100010000002";
    const std::pair<const char*, juce::String> damaged[] = {
        // clear, 0, 0, 0 in three bits, then 10 while the table ends at 8, 9, 0, 9, end
        {"loop.gif", head + "0404a00959003b"},
        // clear, then 7, a code no table holds yet, in place of the first index
        {"no-first-index.gif", head + "027c01003b"},
    };
    for (const auto& [name, hex] : damaged)
    {
        const auto bytes = gif(hex.toRawUTF8());
        const auto damagedFile = folder.getChildFile(name);
        ASSERT_TRUE(damagedFile.replaceWithData(bytes.getData(), bytes.getSize()));
        EXPECT_FALSE(BackgroundImage::load(damagedFile.getFullPathName()).isValid()) << name;
    }
}

namespace
{
class ScriptedChooser : public BackgroundImageChooser
{
public:
    juce::File chooseImage(const juce::File& start) override
    {
        starts.add(start.getFullPathName());
        if (answers.isEmpty())
            return {};
        const auto f = answers[0];
        answers.remove(0);
        return f;
    }
    juce::Array<juce::File> answers;
    juce::StringArray starts;
};
} // namespace

TEST_F(DevicesWindowTest, BackgroundImageIsReadOnlyFromBoundedRegularFiles)
{
    const auto png = folder.getChildFile("stage.png");
    {
        juce::Image image(juce::Image::RGB, 8, 8, true);
        juce::FileOutputStream out(png);
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out));
    }
    const auto text = folder.getChildFile("notes.txt");
    text.replaceWithText("not a picture");
    // A real picture padded past the cap: a decoder would stop at its end and
    // show it, so only the size check turns it away.
    const auto huge = folder.getChildFile("huge.png");
    ASSERT_TRUE(png.copyFileTo(huge));
    std::filesystem::resize_file(huge.getFullPathName().toStdString(), BackgroundImage::maxBytes + 1);
    ASSERT_TRUE(juce::ImageFileFormat::loadFrom(huge).isValid());

    EXPECT_TRUE(BackgroundImage::load(png.getFullPathName()).isValid());
    for (const juce::String& path :
         {juce::String("/dev/zero"), text.getFullPathName(), huge.getFullPathName(), folder.getFullPathName(),
          juce::String(), juce::String("relative.png")})
        EXPECT_FALSE(BackgroundImage::load(path).isValid()) << path;

    // Opening a fifo waits for a writer: the loader must not even open it.
    const auto fifo = folder.getChildFile("stage.fifo");
    ASSERT_EQ(::mkfifo(fifo.getFullPathName().toRawUTF8(), 0600), 0);
    std::atomic<bool> done{false};
    std::thread reader(
        [&]
        {
            EXPECT_FALSE(BackgroundImage::load(fifo.getFullPathName()).isValid());
            done = true;
        });
    for (int i = 0; i < 300 && !done; ++i)
        juce::Thread::sleep(10);
    EXPECT_TRUE(done) << "reading the fifo blocked";
    if (!done)
        if (const int fd = ::open(fifo.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK); fd >= 0)
            ::close(fd); // lets the blocked reader go
    reader.join();

    // An unfit choice is stored all the same, and the chooser asks again.
    auto& window = open();
    auto& panel = window.getTabs().getPhysicalPanel();
    ScriptedChooser chooser;
    chooser.answers = {juce::File("/dev/zero"), png};
    panel.chooseBackgroundImage(chooser);
    ASSERT_EQ(prompts.count(), 1u);
    EXPECT_EQ(prompts.requests()[0].title, "Image error");
    EXPECT_EQ(chooser.starts.size(), 2);
    EXPECT_EQ(chooser.starts[1], "/dev");
    EXPECT_EQ(ThingModel().getStringThing("deviceBgImage", {}), png.getFullPathName());
    EXPECT_TRUE(panel.getPlan().hasBackground());

    // Cancelling after an unfit file keeps its path.
    chooser.answers = {text};
    panel.chooseBackgroundImage(chooser);
    EXPECT_EQ(ThingModel().getStringThing("deviceBgImage", {}), text.getFullPathName());
    EXPECT_FALSE(panel.getPlan().hasBackground());
}
