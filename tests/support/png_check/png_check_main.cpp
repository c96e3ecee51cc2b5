// png_check FILE CHECK [ARGS...]: one check of a screenshot's pixels (see png_checks.h for the
// checks). Exit status 0 when it holds, 1 when it does not (with what was found on stderr), 2 for a
// picture that cannot be read or a check that is not understood.
#include <cstdio>
#include <string>
#include <vector>

#include "support/png_checks.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: png_check FILE CHECK [ARGS...]\n"
                             "checks: size W H | notblank [PERCENT] | pixel X Y R G B TOL |\n"
                             "        region X0 Y0 X1 Y1 mean R G B TOL | region X0 Y0 X1 Y1 contains R G B TOL [N] |\n"
                             "        region X0 Y0 X1 Y1 lacks R G B TOL |\n"
                             "        differs OTHER.png [PERCENT]   (x right, y up, (0, 0) the bottom left pixel)\n");
        return 2;
    }
    const std::string path = argv[1];
    std::vector<std::string> words(argv + 2, argv + argc);
    std::string what;
    for (const std::string& w : words) what += " " + w;

    std::string error;
    const auto image = pngcheck::Load(path, &error);
    if (!image) {
        std::fprintf(stderr, "png_check: %s\n", error.c_str());
        return 2;
    }
    const pngcheck::Outcome outcome = pngcheck::Check(*image, words);
    switch (outcome.verdict) {
        case pngcheck::Verdict::Pass: return 0;
        case pngcheck::Verdict::Fail:
            std::fprintf(stderr, "png_check: %s:%s: %s\n", path.c_str(), what.c_str(), outcome.message.c_str());
            return 1;
        case pngcheck::Verdict::BadCheck:
            std::fprintf(stderr, "png_check: %s:%s: %s\n", path.c_str(), what.c_str(), outcome.message.c_str());
            return 2;
    }
    return 2;
}
