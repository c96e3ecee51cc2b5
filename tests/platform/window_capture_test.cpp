// Screenshots: PNGs written top row first and read back with the bottom left pixel at (0, 0), the
// pixel checks scenario scripts rely on, and frames drawn offscreen by the real renderer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/window/frame_capture.h"
#include "platform/window/png_file.h"
#include "support/png_checks.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Checks the way from pixels to a PNG file and back, then uses the same checks on rendered frames.
// WritePng takes RGBA rows top first, pngcheck::Load reads the file, and pngcheck::Check answers a
// list of words with Pass, Fail or BadCheck, counting y from the bottom. FrameCapture draws an
// Engine with one camera into such a file. TempFolder gives each test a folder named after the
// test and the process, so tests running side by side do not share files, and removes it at the
// end.
struct TempFolder {
    TempFolder() {
        // Null when no test is running, so a TempFolder cannot be a global. As a fixture member it
        // works, because gtest builds the fixture as part of the running test.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path = fs::temp_directory_path() / (std::string("hoops-window-") + info->name() + "-" +
                                            std::to_string(::getpid()));
        // Clears what an earlier process with the same id may have left if it ended before the
        // destructor ran.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempFolder() { fs::remove_all(path); }
    // Only builds the path; neither the file nor a subfolder in `name` is created.
    std::string File(const std::string& name) const { return (path / name).string(); }
    fs::path path;
};

// width x height pixels, each row one colour: rows[0] is the top row.
std::vector<uint8_t> Rows(int width, const std::vector<std::array<uint8_t, 3>>& rows) {
    // The height is the number of colours given, so the height passed to WritePng has to match:
    // Rows(2, ...) with one colour is 8 bytes.
    std::vector<uint8_t> rgba;
    for (const auto& c : rows)
        for (int x = 0; x < width; ++x) rgba.insert(rgba.end(), {c[0], c[1], c[2], 255});
    return rgba;
}

pngcheck::Verdict Verdict(const pngcheck::Image& image, const std::vector<std::string>& words) {
    return pngcheck::Check(image, words).verdict;
}

TEST(WindowPng, WritesRowsTopFirstAndReadsThemBackWithTheOriginAtTheBottomLeft) {
    TempFolder tmp;
    const std::string file = tmp.File("rows.png");
    // WritePng returns nothing on success and the reason as text on failure.
    ASSERT_EQ(WritePng(file, 3, 2, Rows(3, {{255, 0, 0}, {0, 0, 255}})), std::nullopt);
    std::string error;
    const auto image = pngcheck::Load(file, &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(Verdict(*image, {"size", "3", "2"}), pngcheck::Verdict::Pass);
    // The words after "pixel" are x, y, red, green, blue and the tolerance.
    EXPECT_EQ(Verdict(*image, {"pixel", "0", "0", "0", "0", "255", "0"}), pngcheck::Verdict::Pass);  // bottom: blue
    EXPECT_EQ(Verdict(*image, {"pixel", "2", "1", "255", "0", "0", "0"}), pngcheck::Verdict::Pass);  // top: red
    EXPECT_EQ(Verdict(*image, {"pixel", "0", "1", "0", "0", "255", "0"}), pngcheck::Verdict::Fail);
}

TEST(WindowPng, RefusesWhatCannotBeWrittenWithAReason) {
    TempFolder tmp;
    const std::string missing = tmp.File("no/such/folder/x.png");
    const auto unwritable = WritePng(missing, 2, 2, Rows(2, {{1, 2, 3}, {1, 2, 3}}));
    ASSERT_TRUE(unwritable);
    EXPECT_NE(unwritable->find(missing), std::string::npos) << *unwritable;
    // A 2x3 picture needs 24 bytes and gets 8. It has to be refused before the file is opened for
    // writing, since the last check wants no file left behind.
    EXPECT_TRUE(WritePng(tmp.File("short.png"), 2, 3, Rows(2, {{1, 2, 3}})));
    EXPECT_TRUE(WritePng(tmp.File("empty.png"), 0, 0, {}));
    EXPECT_FALSE(fs::exists(tmp.File("short.png")));
}

// A 100x100 picture of grey with a red 20x10 block whose bottom left pixel is at (10, 60).
pngcheck::Image GreyWithRedBlock() {
    pngcheck::Image image;
    image.width = image.height = 100;
    // Sets alpha to 128 along with the colours; the block below changes only red, green and blue.
    image.rgba.assign(100 * 100 * 4, 128);
    for (int y = 60; y < 70; ++y)
        for (int x = 10; x < 30; ++x) {
            // Rows are stored top first, so y counted from the bottom is turned round: y = 60 is
            // row 39, and with x = 10 the pixel starts at byte (39 * 100 + 10) * 4 = 15640.
            uint8_t* p = &image.rgba[(static_cast<size_t>(99 - y) * 100 + x) * 4];
            p[0] = 255, p[1] = 0, p[2] = 0;
        }
    return image;
}

TEST(WindowPngChecks, FindWhatIsDrawnWhereItIsDrawn) {
    using V = pngcheck::Verdict;
    const auto image = GreyWithRedBlock();
    pngcheck::Image grey = image;
    grey.rgba.assign(grey.rgba.size(), 128);
    // A region is left, bottom, right, top, with right and top excluded: 10 60 30 70 is exactly
    // the block. "contains" takes a colour, a tolerance and an optional least number of pixels; a
    // region up to 61 takes in one row of the block, so 20 passes and 21 fails. "notblank" takes
    // an optional percentage, and the block is 200 of 10000 pixels. BadCheck marks words that
    // cannot be evaluated and is kept apart from Fail, so a mistyped check is not taken for a
    // wrong picture.
    struct Case {
        const pngcheck::Image* image;
        std::vector<std::string> words;
        V verdict;
    } cases[] = {
        {&image, {"notblank"}, V::Pass},                   // 2% red
        {&image, {"notblank", "5"}, V::Fail},
        {&grey, {"notblank"}, V::Fail},
        {&image, {"pixel", "10", "60", "250", "5", "5", "5"}, V::Pass},
        {&image, {"pixel", "10", "59", "128", "128", "128", "0"}, V::Pass},  // just below the block
        {&image, {"region", "10", "60", "30", "70", "mean", "255", "0", "0", "0"}, V::Pass},
        {&image, {"region", "0", "50", "40", "80", "mean", "255", "0", "0", "20"}, V::Fail},
        {&image, {"region", "0", "0", "100", "60", "contains", "255", "0", "0", "10"}, V::Fail},
        {&image, {"region", "0", "0", "100", "61", "contains", "255", "0", "0", "10", "20"}, V::Pass},
        {&image, {"region", "0", "0", "100", "61", "contains", "255", "0", "0", "10", "21"}, V::Fail},
        {&image, {"region", "0", "0", "100", "60", "lacks", "255", "0", "0", "10"}, V::Pass},
        {&image, {"region", "29", "69", "30", "70", "lacks", "255", "0", "0", "10"}, V::Fail},  // its corner
        {&image, {"region", "0", "0", "10", "10", "lacks", "255", "0", "0", "10", "2"}, V::BadCheck},
        {&image, {"size", "100", "100"}, V::Pass},
        {&image, {"size", "100", "99"}, V::Fail},
        {&image, {"pixel", "100", "0", "0", "0", "0", "0"}, V::BadCheck},  // off the picture
        {&image, {"region", "0", "0", "101", "10", "mean", "0", "0", "0", "0"}, V::BadCheck},
        {&image, {"pixel", "1", "1", "300", "0", "0", "0"}, V::BadCheck},
        {&image, {"notblank", "lots"}, V::BadCheck},
        {&image, {"sparkles"}, V::BadCheck},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const auto& w : c.words) line += w + " ";
        EXPECT_EQ(pngcheck::Check(*c.image, c.words).verdict, c.verdict) << line;
    }
}

TEST(WindowPngChecks, DiffersComparesWithAnotherScreenshot) {
    TempFolder tmp;
    const auto image = GreyWithRedBlock();
    ASSERT_EQ(WritePng(tmp.File("grey.png"), 100, 100, std::vector<uint8_t>(100 * 100 * 4, 128)), std::nullopt);
    ASSERT_EQ(WritePng(tmp.File("small.png"), 10, 10, std::vector<uint8_t>(10 * 10 * 4, 128)), std::nullopt);
    // The 200 red pixels are 2% of the picture: enough for the default, but short of the 3 asked
    // for in the next check.
    EXPECT_EQ(Verdict(image, {"differs", tmp.File("grey.png")}), pngcheck::Verdict::Pass);
    EXPECT_EQ(Verdict(image, {"differs", tmp.File("grey.png"), "3"}), pngcheck::Verdict::Fail);
    // Another size is an ordinary Fail, whereas a file that cannot be read makes the check itself
    // bad.
    EXPECT_EQ(Verdict(image, {"differs", tmp.File("small.png")}), pngcheck::Verdict::Fail);
    EXPECT_EQ(Verdict(image, {"differs", tmp.File("none.png")}), pngcheck::Verdict::BadCheck);
}

// ---- frames drawn offscreen

struct FrameCaptureTest : ::testing::Test {
    FrameCaptureTest() {
        eng.log().SetQuiet(true);
        GameObject* cam = eng.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        // The scene has nothing but this camera, so every pixel shows its background: 0.2, 0.4 and
        // 0.6 times 255 are the 51, 102 and 153 the tests look for.
        cam->AddComponent<Camera>()->backgroundColor = {0.2f, 0.4f, 0.6f, 1};
    }
    // Draws one frame into a file and reads it back. A failure is recorded here but does not end
    // the test, so callers must check the result before using it.
    std::optional<pngcheck::Image> Shot(int w, int h, const std::string& name) {
        if (auto error = capture.Capture(eng, w, h, tmp.File(name))) {
            ADD_FAILURE() << *error;
            return std::nullopt;
        }
        std::string error;
        auto image = pngcheck::Load(tmp.File(name), &error);
        EXPECT_TRUE(image) << error;
        return image;
    }
    TempFolder tmp;
    Engine eng;
    // Declared after the engine, whose log it is given, so it is destroyed first.
    FrameCapture capture{eng.log()};
};

TEST_F(FrameCaptureTest, DrawsTheFrameAtTheScreenSizeAndFollowsItsChanges) {
    auto first = Shot(64, 32, "first.png");
    ASSERT_TRUE(first);
    EXPECT_EQ(Verdict(*first, {"size", "64", "32"}), pngcheck::Verdict::Pass);
    EXPECT_EQ(Verdict(*first, {"region", "0", "0", "64", "32", "mean", "51", "102", "153", "2"}), pngcheck::Verdict::Pass);
    // The screen turned landscape and tiny: the same context, a framebuffer of the new size.
    auto second = Shot(3, 2, "second.png");
    ASSERT_TRUE(second);
    EXPECT_EQ(Verdict(*second, {"size", "3", "2"}), pngcheck::Verdict::Pass);
    // Pixel (2, 1) is the top right corner of a 3x2 picture, which shows that the drawing reaches
    // the far edges after the change of size.
    EXPECT_EQ(Verdict(*second, {"pixel", "2", "1", "51", "102", "153", "2"}), pngcheck::Verdict::Pass);
}

TEST_F(FrameCaptureTest, AFileThatCannotBeWrittenFailsThatShotOnly) {
    const auto error = capture.Capture(eng, 16, 16, tmp.File("missing/shot.png"));
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("missing/shot.png"), std::string::npos) << *error;
    // Uses the same FrameCapture as the failed shot, so the failure must not have left it
    // unusable.
    EXPECT_TRUE(Shot(16, 16, "next.png"));
}

TEST_F(FrameCaptureTest, ASizeBelowOnePixelIsOnePixel) {
    // Zero and a negative number are each raised to 1, so there is still a picture to write.
    auto image = Shot(0, -5, "dot.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(Verdict(*image, {"size", "1", "1"}), pngcheck::Verdict::Pass);
}

}  // namespace
