// UTF-8 sequences as RFC 3629 allows them: no overlong forms, no surrogates, nothing above
// U+10FFFF. The JSON parser refuses text that breaks the rule (naming the offending byte); the writer
// replaces each broken sequence with one U+FFFD.
#pragma once

#include <cstddef>
#include <string_view>

namespace engine {

struct Utf8Sequence {
    size_t length = 0;   // bytes of the valid sequence at the position; 0 when there is none
    size_t badAt = 0;    // when invalid: offset of the first byte that breaks it (the end if cut short)
};

// The sequence starting at text[i], whose first byte is 0x80 or above.
constexpr Utf8Sequence Utf8SequenceAt(std::string_view text, size_t i) {
    const auto byte = [&](size_t k) -> unsigned { return static_cast<unsigned char>(text[k]); };
    const unsigned lead = byte(i);
    size_t length = 0;
    unsigned low = 0x80, high = 0xBF;  // allowed range of the first continuation byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // overlong below U+0800
        if (lead == 0xED) high = 0x9F;  // surrogates U+D800..U+DFFF
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;   // overlong below U+10000
        if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
    } else {
        return {0, 0};
    }
    for (size_t k = 1; k < length; ++k) {
        const bool inRange = i + k < text.size() && (k == 1 ? (byte(i + k) >= low && byte(i + k) <= high)
                                                            : (byte(i + k) >= 0x80 && byte(i + k) <= 0xBF));
        if (!inRange) return {0, k};
    }
    return {length, 0};
}

}  // namespace engine
