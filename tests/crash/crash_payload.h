// The values the store crash writer saves for a counter n, shared with the test that checks them:
// "a" a 2 KB text carrying n, "b" the int n, "profile" a 2 KB JSON-like text embedding n. Each value
// carries n more than once, so a value mixed from two saves can't pass for either.
#pragma once

#include <string>

namespace crash {

inline std::string TextA(int n) {
    const std::string tag = "[" + std::to_string(n) + "]";
    std::string text;
    while (text.size() < 2048) text += tag;
    return text + tag;
}

inline std::string ProfileText(int n) {
    const std::string num = std::to_string(n);
    std::string text =
        "{\"save\":" + num + ",\"name\":\"Player " + num + "\",\"coins\":" + num + ",\"balls\":[";
    for (int i = 0; text.size() < 2000; ++i)
        text += (i ? "," : "") + std::string("{\"id\":") + std::to_string(i) +
                ",\"owned\":true,\"at\":" + num + "}";
    return text + "],\"end\":" + num + "}";
}

}  // namespace crash
