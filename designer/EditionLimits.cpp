#include "EditionLimits.h"

namespace EditionLimits {

namespace {

// The world sizes the editions' own map setup takes; ToT alone holds
// several maps in one file, at most four (one terrain rule set each).
constexpr long CLASSIC_MAX_TILES = 10000;
constexpr long TOT_MAX_TILES = 32000;
constexpr int TOT_MAX_MAPS = 4;

std::string joined(const std::vector<std::string>& parts)
{
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : ", ") + part;
    return text;
}

std::string whyNot(const Edition& edition, long tiles, int maps)
{
    std::vector<std::string> reasons;
    if (tiles > edition.maxTiles)
        reasons.push_back(std::to_string(tiles) + " tiles, at most " + std::to_string(edition.maxTiles));
    if (maps > edition.maxMaps)
        reasons.push_back(std::to_string(maps) + " maps, at most " + std::to_string(edition.maxMaps));
    return joined(reasons);
}

} // namespace

const std::vector<Edition>& editions()
{
    static const std::vector<Edition> table = {
        {"CIC", CLASSIC_MAX_TILES, 1},
        {"FW", CLASSIC_MAX_TILES, 1},
        {"MGE", CLASSIC_MAX_TILES, 1},
        {"ToT", TOT_MAX_TILES, TOT_MAX_MAPS},
    };
    return table;
}

std::vector<Fit> fits(long tiles, int maps)
{
    std::vector<Fit> answers;
    for (const Edition& edition : editions()) {
        const std::string why = whyNot(edition, tiles, maps);
        answers.push_back(Fit{&edition, why.empty(), why});
    }
    return answers;
}

std::string fitsLine(long tiles, int maps)
{
    std::vector<std::string> fitting;
    std::vector<std::string> refusing;
    std::string firstWhy;
    for (const Fit& fit : fits(tiles, maps)) {
        if (fit.fits) {
            fitting.push_back(fit.edition->name);
            continue;
        }
        refusing.push_back(fit.edition->name);
        if (firstWhy.empty())
            firstWhy = fit.why;
    }
    if (refusing.empty())
        return "Editions: fits every edition (" + joined(fitting) + ")";
    if (fitting.empty())
        return "Editions: fits none (" + firstWhy + ")";
    return "Editions: fits " + joined(fitting) + "; not " + joined(refusing) + " (" + firstWhy + ")";
}

} // namespace EditionLimits
