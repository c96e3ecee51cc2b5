/*
 * Splits a marked-up string into runs of one style in three passes. The source is first cut into
 * tokens of text and tags that cover it from end to end, then closing tags are paired with opening
 * ones, and last the tokens are walked with a stack of styles. Only paired tags act on the style;
 * what fails to parse or to pair is copied out as its own source bytes. Colour and size values are
 * read while the tokens are cut, so a bad value turns a tag into text before any pairing happens.
 */
#include "platform/render/text_markup.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace engine {
namespace {

enum class TagKind { Bold, Italic, Size, Color };

// Holds byte offsets instead of text, so a tag that finds no partner can still be cut from the
// source exactly as it was written.
struct Token {
    bool tag = false;      // false: plain text
    bool closing = false;  // </x>
    bool matched = false;  // paired with its partner; unmatched tags are drawn as text
    TagKind kind = TagKind::Bold;
    // Size and colour are read only for matched opening tags; other tokens leave them at their
    // defaults.
    float size = 0;
    Color color;
    size_t begin = 0, end = 0;  // bytes of the source, the angle brackets included for tags
};

// Folds ASCII letters only and ignores the locale, so bytes of multi-byte UTF-8 characters pass
// unchanged.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = Lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Accepts exactly #RRGGBB or #RRGGBBAA and leaves `out` alone on failure, so the caller can go on
// to try the value as a name. "#ff8000" gives 1, 128/255 and 0, with the alpha kept at its default
// of 1.
bool ParseHexColor(std::string_view v, Color& out) {
    if (v.size() != 7 && v.size() != 9) return false;
    if (v[0] != '#') return false;
    std::array<float, 4> c{0, 0, 0, 1};
    // Seven characters give three rounds and nine give four; the bound keeps v[2 + i * 2] inside
    // the string.
    for (size_t i = 0; i * 2 + 1 < v.size(); ++i) {
        const int hi = HexDigit(v[1 + i * 2]), lo = HexDigit(v[2 + i * 2]);
        if (hi < 0 || lo < 0) return false;
        c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

// A positive decimal number such as 20 or 12.5; nothing else.
bool ParseSize(std::string_view v, float& out) {
    if (v.empty() || v.size() > 8) return false;
    float value = 0, scale = 0;
    bool digits = false;
    for (char c : v) {
        // A scale of 0 means no point has been seen yet. A second point therefore falls through to
        // the failure branch. For "12.5" the value reaches 12, the scale drops from 1 to 0.1, and
        // 5 * 0.1 is added.
        if (c == '.' && scale == 0) {
            scale = 1;
        } else if (c >= '0' && c <= '9') {
            digits = true;
            if (scale == 0) {
                value = value * 10 + static_cast<float>(c - '0');
            } else {
                scale *= 0.1f;
                value += static_cast<float>(c - '0') * scale;
            }
        } else {
            return false;
        }
    }
    // Rejects a lone "." and any zero such as "0.0"; ".5" and "5." both pass.
    if (!digits || !(value > 0)) return false;
    out = value;
    return true;
}

// Strips one pair of equal quotes. The length test keeps a single quote character from counting as
// both its own opening and closing.
std::string_view Unquoted(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// The inside of <...>: fills kind, closing and the value; false when it is no tag of ours.
bool ParseTag(std::string_view inner, Token& t) {
    if (!inner.empty() && inner[0] == '/') {
        t.closing = true;
        inner.remove_prefix(1);
        // A closing tag must be the bare name: spaces or a value, as in </b >, make it text.
        if (EqualsNoCase(inner, "b"))
            t.kind = TagKind::Bold;
        else if (EqualsNoCase(inner, "i"))
            t.kind = TagKind::Italic;
        else if (EqualsNoCase(inner, "size"))
            t.kind = TagKind::Size;
        else if (EqualsNoCase(inner, "color"))
            t.kind = TagKind::Color;
        else
            return false;
        return true;
    }
    if (EqualsNoCase(inner, "b")) {
        t.kind = TagKind::Bold;
        return true;
    }
    if (EqualsNoCase(inner, "i")) {
        t.kind = TagKind::Italic;
        return true;
    }
    // Size and colour need a value, so a bare <size> ends here as text. <b=1> gets past this point
    // but matches neither name below.
    const size_t eq = inner.find('=');
    if (eq == std::string_view::npos) return false;
    const std::string_view name = inner.substr(0, eq);
    const std::string_view value = Unquoted(inner.substr(eq + 1));
    if (EqualsNoCase(name, "size")) {
        t.kind = TagKind::Size;
        return ParseSize(value, t.size);
    }
    if (EqualsNoCase(name, "color")) {
        t.kind = TagKind::Color;
        return ParseHexColor(value, t.color) || NamedTextColor(value, t.color);
    }
    return false;
}

// Cuts the source into adjoining tokens in source order. "a<b>c" gives text 0..1, tag 1..4 and
// text 4..5.
void Tokenize(std::string_view s, std::vector<Token>& tokens) {
    size_t textStart = 0;
    // Emits the text gathered since the last recognised tag; an empty stretch, as between two
    // adjacent tags, yields no token.
    auto flushText = [&](size_t upTo) {
        if (upTo > textStart) {
            Token t;
            t.begin = textStart;
            t.end = upTo;
            tokens.push_back(t);
        }
    };
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] != '<') {
            ++i;
            continue;
        }
        // A tag runs to the next '>'; a '<' before it means this '<' is a plain character.
        const size_t close = s.find_first_of("<>", i + 1);
        if (close == std::string_view::npos || s[close] == '<') {
            ++i;
            continue;
        }
        Token t;
        t.tag = true;
        if (!ParseTag(s.substr(i + 1, close - i - 1), t)) {
            // textStart stays where it was, so the rejected tag and the text on both sides of it
            // end up in one token.
            i = close + 1;  // not ours: it stays in the surrounding text
            continue;
        }
        flushText(i);
        t.begin = i;
        t.end = close + 1;
        tokens.push_back(t);
        i = close + 1;
        textStart = i;
    }
    flushText(s.size());
}

// Pairs each closing tag with the innermost open tag of its kind. Tags opened inside that pair and
// still open are never closed, so they stay text; so does a closing tag with no open partner. The
// pairs that remain nest properly.
void Match(std::vector<Token>& tokens) {
    std::vector<size_t> open;
    for (size_t i = 0; i < tokens.size(); ++i) {
        Token& t = tokens[i];
        if (!t.tag) continue;
        if (!t.closing) {
            open.push_back(i);
            continue;
        }
        // Searches from the innermost open tag outwards. In "<b><i>x</b></i>" the </b> skips the
        // <i> and pairs with the <b>; the </i> then finds nothing, so "<i>x</i>" is drawn in bold
        // up to the </b> and plain after it.
        for (size_t k = open.size(); k-- > 0;) {
            if (tokens[open[k]].kind != t.kind) continue;
            tokens[open[k]].matched = true;
            t.matched = true;
            // Drops the partner together with everything opened after it. This is what keeps the
            // matched pairs nested, which the style stack relies on.
            open.resize(k);
            break;
        }
    }
}

// Joins text to the previous run when the style is equal, so a pair with nothing inside leaves no
// trace: "a<b></b>c" becomes the single run "ac".
void Append(std::vector<TextRun>& out, std::string_view text, const TextRunStyle& style) {
    if (text.empty()) return;
    if (!out.empty() && out.back().style == style) {
        out.back().text.append(text);
        return;
    }
    out.push_back({std::string(text), style});
}

}  // namespace

// Ignores ASCII case and leaves `out` untouched for an unknown name. Each entry packs red, green
// and blue into 24 bits: orange, 0xffa500, gives 1, 165/255 and 0. The alpha is always 1.
bool NamedTextColor(std::string_view name, Color& out) {
    struct Named {
        const char* name;
        uint32_t rgb;
    };
    static constexpr Named kNames[] = {
        {"aqua", 0x00ffff},    {"black", 0x000000},    {"blue", 0x0000ff},      {"brown", 0xa52a2a},
        {"cyan", 0x00ffff},    {"darkblue", 0x0000a0}, {"fuchsia", 0xff00ff},   {"green", 0x008000},
        {"grey", 0x808080},    {"gray", 0x808080},     {"lightblue", 0xadd8e6}, {"lime", 0x00ff00},
        {"magenta", 0xff00ff}, {"maroon", 0x800000},   {"navy", 0x000080},      {"olive", 0x808000},
        {"orange", 0xffa500},  {"purple", 0x800080},   {"red", 0xff0000},       {"silver", 0xc0c0c0},
        {"teal", 0x008080},    {"white", 0xffffff},    {"yellow", 0xffff00},
    };
    for (const Named& n : kNames) {
        if (!EqualsNoCase(name, n.name)) continue;
        out = {static_cast<float>((n.rgb >> 16) & 0xff) / 255.0f,
               static_cast<float>((n.rgb >> 8) & 0xff) / 255.0f, static_cast<float>(n.rgb & 0xff) / 255.0f,
               1.0f};
        return true;
    }
    return false;
}

void ParseRichText(std::string_view source, bool rich, const TextRunStyle& base, std::vector<TextRun>& out) {
    // `source` must not view text held by `out`, because the old runs are dropped before the
    // source is read.
    out.clear();
    if (!rich) {
        Append(out, source, base);
        return;
    }
    std::vector<Token> tokens;
    Tokenize(source, tokens);
    Match(tokens);

    // The style in force is the base changed by each open tag in turn; a stack undoes them in order.
    std::vector<TextRunStyle> stack{base};
    for (const Token& t : tokens) {
        const std::string_view piece = source.substr(t.begin, t.end - t.begin);
        if (!t.tag || !t.matched) {
            Append(out, piece, stack.back());
            continue;
        }
        if (t.closing) {
            // The base can't be popped: a matched closing tag has a matched opening tag before it,
            // and that one pushed a style.
            stack.pop_back();
            continue;
        }
        TextRunStyle s = stack.back();
        switch (t.kind) {
            case TagKind::Bold:
                s.bold = true;
                break;
            case TagKind::Italic:
                s.italic = true;
                break;
            case TagKind::Size:
                // Sizes are absolute, so an inner size replaces the outer one instead of scaling
                // it.
                s.size = t.size;
                break;
            case TagKind::Color:
                // Multiplies by the base alpha, not the one on top of the stack, so nested colour
                // tags don't fade each other. With a base alpha of 0.5, a tag alpha of 0.8 gives
                // 0.4 at any depth.
                s.color = {t.color.r, t.color.g, t.color.b, t.color.a * base.color.a};
                break;
        }
        stack.push_back(s);
    }
}

std::vector<TextRun> ParseRichText(std::string_view source, bool rich, const TextRunStyle& base) {
    std::vector<TextRun> out;
    ParseRichText(source, rich, base, out);
    return out;
}

}  // namespace engine
