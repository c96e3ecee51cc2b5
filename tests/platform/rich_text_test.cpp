// The markup of UI texts as runs of one style: nested tags, colour forms, and whatever is not a proper
// tag kept as written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/text_markup.h"

using namespace engine;

namespace {

// A run written compactly: its text and a style mark: "b" bold, "i" italic, "c=RRGGBBAA" colour,
// "s=N" size, separated by spaces; the base style is black, size 14.
std::string Describe(const std::vector<TextRun>& runs) {
    std::string out;
    auto hex = [](float v) {
        static const char* digits = "0123456789abcdef";
        const int n = static_cast<int>(v * 255.0f + 0.5f);
        return std::string{digits[n / 16], digits[n % 16]};
    };
    for (const TextRun& r : runs) {
        out += "[" + r.text + "|";
        std::string marks;
        if (r.style.bold) marks += " b";
        if (r.style.italic) marks += " i";
        if (!(r.style.color == Color::black()))
            marks += " c=" + hex(r.style.color.r) + hex(r.style.color.g) + hex(r.style.color.b) +
                     hex(r.style.color.a);
        if (r.style.size != 14) marks += " s=" + std::to_string(static_cast<int>(r.style.size));
        out += marks.empty() ? "" : marks.substr(1);
        out += "]";
    }
    return out;
}

TEST(RichText, TagsBecomeStylesAndEverythingElseStaysText) {
    struct Case {
        const char* source;
        const char* runs;
    };
    const Case cases[] = {
        {"plain", "[plain|]"},
        {"", ""},
        {"a <b>bold</b> word", "[a |][bold|b][ word|]"},
        {"<b>x<i>y</i>z</b>", "[x|b][y|b i][z|b]"},
        {"<size=20>big <size=8>small</size> big</size>", "[big |s=20][small|s=8][ big|s=20]"},
        {"<size=12.5>x</size>", "[x|s=12]"},
        {"<color=#ff0000>red</color>", "[red|c=ff0000ff]"},
        {"<color=#00ff0080>half</color>", "[half|c=00ff0080]"},
        {"<color=red>r</color><color=Yellow>y</color>", "[r|c=ff0000ff][y|c=ffff00ff]"},
        {"<color=\"blue\">q</color>", "[q|c=0000ffff]"},
        {"<color=#f00>x</color>", "[<color=#f00>x</color>|]"},
        {"<color=nope>x</color>", "[<color=nope>x</color>|]"},
        {"<size=big>x</size>", "[<size=big>x</size>|]"},
        {"<size=0>x</size>", "[<size=0>x</size>|]"},
        {"<u>under</u> and <material=1>m</material>", "[<u>under</u> and <material=1>m</material>|]"},
        // Never closed, or closed with nothing open: drawn as written.
        {"<b>open", "[<b>open|]"},
        {"shut</b>", "[shut</b>|]"},
        {"<b>a</b></i>", "[a|b][</i>|]"},
        // A tag opened inside a pair and never closed there stays text, inside the pair's style.
        {"<b><i>x</b>", "[<i>x|b]"},
        {"<i><b>y</i></b>", "[<b>y|i][</b>|]"},
        {"1 < 2 > 0", "[1 < 2 > 0|]"},
        {"a<<b>c</b>", "[a<|][c|b]"},
        {"<b", "[<b|]"},
        {"<>", "[<>|]"},
        {"line\n<b>two</b>", "[line\n|][two|b]"},
        {"<B>caps</B>", "[caps|b]"},
    };
    TextRunStyle base;
    for (const Case& c : cases) EXPECT_EQ(Describe(ParseRichText(c.source, true, base)), c.runs) << c.source;
}

TEST(RichText, TheBaseStyleCarriesAndAColourTagKeepsTheTextsFade) {
    TextRunStyle base;
    base.color = {1, 1, 1, 0.5f};
    base.size = 30;
    base.italic = true;
    const auto runs = ParseRichText("a<color=#00ff00>b</color>", true, base);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].style, base);
    EXPECT_EQ(runs[1].style.color, (Color{0, 1, 0, 0.5f}));
    EXPECT_TRUE(runs[1].style.italic);
    EXPECT_EQ(runs[1].style.size, 30);
    // With markup off, tags are text.
    EXPECT_EQ(Describe(ParseRichText("<b>x</b>", false, TextRunStyle{})), "[<b>x</b>|]");
}

}  // namespace
