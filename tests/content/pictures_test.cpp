// The generated pictures: every ball design is its own, wraps as a 2:1 opaque texture and shows as a
// round icon with a smooth edge; the other pictures differ where the game tells them apart; the same
// arguments always give the same pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "content/pictures.h"

namespace {

// Mean difference per colour channel (0..255) between two pictures of the same size.
double Difference(const engine::Texture& a, const engine::Texture& b) {
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    // Pictures that cannot be compared count as equal, so besides the size checks above the
    // caller's minimum difference fails too. It also avoids reading past the smaller buffer and
    // dividing by zero.
    if (a.rgba.size() != b.rgba.size() || a.rgba.empty()) return 0;
    double sum = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i)
        if (i % 4 != 3) sum += std::abs(static_cast<int>(a.rgba[i]) - static_cast<int>(b.rgba[i]));
    // Three of every four bytes are colour, hence 0.75. For one pixel of (30, 0, 0) against black
    // the sum is 30 and the divisor 4 * 0.75 = 3, which gives 10.
    return sum / (static_cast<double>(a.rgba.size()) * 0.75);
}

// Checks for a texture with a positive size and four bytes per pixel. A failed ASSERT leaves only
// this helper; the calling test goes on.
void ExpectWellFormed(const engine::TexturePtr& t) {
    ASSERT_NE(t, nullptr);
    ASSERT_GT(t->width, 0);
    ASSERT_GT(t->height, 0);
    EXPECT_EQ(t->rgba.size(), static_cast<size_t>(t->width) * static_cast<size_t>(t->height) * 4);
}

// Every pair of the list must differ by at least `minimum` on average: a design that collapsed into
// another (a wrong switch case, an index that stopped mattering) shows here.
void ExpectAllDifferent(const std::vector<engine::TexturePtr>& list, double minimum, const char* what) {
    for (size_t i = 0; i < list.size(); ++i)
        for (size_t j = i + 1; j < list.size(); ++j)
            EXPECT_GT(Difference(*list[i], *list[j]), minimum) << what << " " << i << " and " << j << " look alike";
}

// Counts the pixels whose alpha `pick` accepts. Alpha is the fourth byte of each pixel, so the
// loop visits bytes 3, 7, 11 and so on. `pick` is a plain function pointer, so the lambdas passed
// in cannot capture anything.
size_t CountAlpha(const engine::Texture& t, bool (*pick)(uint8_t)) {
    size_t n = 0;
    for (size_t i = 3; i < t.rgba.size(); i += 4) n += pick(t.rgba[i]);
    return n;
}

TEST(Pictures, TheThirteenBallTexturesAreOpaqueTwoToOneAndEachOfItsOwn) {
    std::vector<engine::TexturePtr> textures;
    for (int id = 0; id < 13; ++id) {
        textures.push_back(BallTexture("ball_texture_" + std::to_string(id), id));
        const engine::Texture& t = *textures.back();
        ExpectWellFormed(textures.back());
        EXPECT_EQ(t.width, 2 * t.height) << "ball " << id << " wraps round the sphere as longitude x latitude";
        EXPECT_GE(t.height, 64) << "ball " << id;
        // Counts every pixel that is not fully opaque; a single one fails the ball.
        EXPECT_EQ(CountAlpha(t, [](uint8_t a) { return a != 255; }), 0u) << "ball " << id << " has holes";
        EXPECT_EQ(t.name, "ball_texture_" + std::to_string(id));
    }
    ExpectAllDifferent(textures, 20.0, "ball textures");
}

TEST(Pictures, BallIconsAreRoundWithSmoothEdgesAndAsDifferentAsTheirBalls) {
    std::vector<engine::TexturePtr> icons;
    for (int id = 0; id < 13; ++id) {
        engine::SpritePtr icon = BallPicture("ball_" + std::to_string(id), id);
        ASSERT_NE(icon, nullptr);
        ExpectWellFormed(icon->texture);
        const engine::Texture& t = *icon->texture;
        EXPECT_EQ(icon->rect.width, static_cast<float>(t.width));
        // Pixels are stored row by row, four bytes each, with alpha last. In a picture 64 wide,
        // pixel (1, 2) has its alpha at (2 * 64 + 1) * 4 + 3 = 519.
        const auto alphaAt = [&t](int x, int y) { return t.rgba[(static_cast<size_t>(y) * t.width + x) * 4 + 3]; };
        EXPECT_EQ(alphaAt(0, 0), 0) << "ball " << id << ": the corners are outside the ball";
        EXPECT_EQ(alphaAt(t.width / 2, t.height / 2), 255) << "ball " << id;
        // An anti-aliased rim: a ring of partly covered pixels, not a jagged cut.
        EXPECT_GT(CountAlpha(t, [](uint8_t a) { return a > 0 && a < 255; }), static_cast<size_t>(t.width))
            << "ball " << id;
        icons.push_back(icon->texture);
    }
    // `Difference` skips alpha, so the transparent corners take part in the mean with whatever
    // colour they hold.
    ExpectAllDifferent(icons, 8.0, "ball icons");
}

TEST(Pictures, CourtsAvatarsAndBagsDifferWhereTheGameTellsThemApart) {
    std::vector<engine::TexturePtr> courts;
    for (int id = 0; id < 8; ++id) courts.push_back(CourtPicture("court_" + std::to_string(id), id)->texture);
    // An id beyond the eight numbered courts must still give an opaque picture, and one that
    // resembles none of them.
    courts.push_back(CourtPicture("bgMystery", 99)->texture);
    for (const auto& t : courts) {
        ExpectWellFormed(t);
        EXPECT_EQ(CountAlpha(*t, [](uint8_t a) { return a != 255; }), 0u) << t->name;
    }
    ExpectAllDifferent(courts, 10.0, "courts");

    std::vector<engine::TexturePtr> titles;
    for (int id = 1; id < 8; ++id) titles.push_back(TitlePicture("court_title_" + std::to_string(id), id)->texture);
    ExpectAllDifferent(titles, 5.0, "titles");

    // The same avatar name at other indices (the search strip does this) must still give other faces.
    std::vector<engine::TexturePtr> avatars, sameName;
    for (int i = 0; i < 10; ++i) {
        avatars.push_back(AvatarPicture("avatar_" + std::to_string(i), i)->texture);
        sameName.push_back(AvatarPicture("avatar", i)->texture);
    }
    // Each list is compared only within itself; an avatar may look the same in both.
    ExpectAllDifferent(avatars, 8.0, "avatars");
    ExpectAllDifferent(sameName, 8.0, "avatars of one name");

    std::vector<engine::TexturePtr> bags;
    for (int type = 0; type < 5; ++type) bags.push_back(BagPicture(type)->texture);
    ExpectAllDifferent(bags, 5.0, "bags");
    // Types outside 0 to 4 are clamped: 7 gives the picture of type 4, and -1 that of type 0. The
    // comparison is byte for byte.
    EXPECT_EQ(BagPicture(7)->texture->rgba, bags[4]->rgba) << "a type past the last is the last";
    EXPECT_EQ(BagPicture(-1)->texture->rgba, bags[0]->rgba);
}

TEST(Pictures, TheSameArgumentsGiveTheSamePixels) {
    // Functions rather than finished pictures, so that each one can be called twice. Ids 40 and 20
    // lie outside the ranges used in the tests above, so the path for unknown ids must be
    // repeatable as well.
    const std::vector<std::function<engine::TexturePtr()>> makers = {
        [] { return BallTexture("ball_texture_5", 5); },
        [] { return BallTexture("unknown ball", 40); },  // a design picked from the name
        [] { return BallPicture("ball_11", 11)->texture; },
        [] { return CourtPicture("court_4", 4)->texture; },
        [] { return CourtPicture("court_20", 20)->texture; },
        [] { return TitlePicture("court_title_3", 3)->texture; },
        [] { return AvatarPicture("avatar_6", 6)->texture; },
        [] { return ButtonPicture(engine::Color{0.2f, 0.6f, 0.3f})->texture; },
    };
    for (size_t i = 0; i < makers.size(); ++i) {
        // Both calls receive identical arguments, so any state carried over from one call to the
        // next would show as a pixel difference.
        const engine::TexturePtr a = makers[i](), b = makers[i]();
        ExpectWellFormed(a);
        EXPECT_EQ(a->rgba, b->rgba) << "maker " << i;
    }
}

TEST(Pictures, InterfaceShapesFollowTheirColourAndHaveSmoothEdges) {
    const engine::Color blue{0.16f, 0.22f, 0.40f}, orange{0.9f, 0.3f, 0.1f};
    const engine::TexturePtr panelBlue = PanelPicture(blue)->texture, panelOrange = PanelPicture(orange)->texture;
    EXPECT_GT(Difference(*panelBlue, *panelOrange), 30.0) << "each colour has its own panel";
    const engine::Texture& p = *panelBlue;
    // Points at the red byte of the middle pixel, with green, blue and alpha following it.
    const uint8_t* centre = &p.rgba[(static_cast<size_t>(p.height / 2) * p.width + p.width / 2) * 4];
    // The colour's 0..1 channels map to 0..255 bytes: 0.16 * 255 is 40.8, so 39 to 42 pass, and
    // 0.40 * 255 is 102, so 100 to 104 pass. The panel's middle must therefore stay close to the
    // requested colour, whatever shading its edges have.
    EXPECT_NEAR(centre[0], 0.16 * 255, 2);
    EXPECT_NEAR(centre[2], 0.40 * 255, 2);
    EXPECT_EQ(p.rgba[3], 0) << "the rounded corner leaves the corner pixel clear";
    // There must be room for a left and a right corner side by side without overlap.
    EXPECT_GE(p.width, 2 * kPanelCorner);

    const engine::TexturePtr circle = CirclePicture("Dot", orange)->texture;
    EXPECT_GT(CountAlpha(*circle, [](uint8_t a) { return a > 0 && a < 255; }), 16u);
    // Both circles are called "Dot", so the name alone must not decide which picture comes back.
    EXPECT_NE(CirclePicture("Dot", blue)->texture->rgba, circle->rgba);
    const engine::TexturePtr button = ButtonPicture(orange)->texture;
    EXPECT_GT(button->width, button->height);
}

}  // namespace
