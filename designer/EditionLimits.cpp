/*
 * Turns the library's edition rows into one entry per game, then tests a map's tile count and map
 * count against each entry's limits and joins any failures into report text. The table is built
 * once, on the first call to editions. fits asks whyNot of each entry in table order. fitsLine
 * sorts those answers into fitting and refusing names and quotes only the first refusal's reason.
 */
#include "EditionLimits.h"

#include "civ2editions.h"

namespace EditionLimits {

namespace {

// Puts ", " between parts but not before the first, so {"CIC", "FW"} gives "CIC, FW" and an empty
// list gives an empty string.
std::string joined(const std::vector<std::string>& parts)
{
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : ", ") + part;
    return text;
}

// Each broken limit adds one reason, so the result is empty exactly when both limits hold. For
// example, 12000 tiles against maxTiles 10000 gives "12000 tiles, at most 10000", and a maps
// reason would follow after a comma.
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
    // One entry per game: the library's rows of one game share its limits.
    static const std::vector<Edition> table = [] {
        std::vector<Edition> games;
        for (const Civ2Editions::Edition& row : Civ2Editions::editions()) {
            // Skips map-only rows and any row whose game equals the last game kept. The first row
            // of a run of adjacent rows for one game therefore supplies that game's limits.
            if (row.isMapOnly() || (!games.empty() && std::string(games.back().name) == row.game))
                continue;
            games.push_back(Edition{row.game, row.maxTiles, row.maxMaps});
        }
        return games;
    }();
    return table;
}

std::vector<Fit> fits(long tiles, int maps)
{
    std::vector<Fit> answers;
    for (const Edition& edition : editions()) {
        const std::string why = whyNot(edition, tiles, maps);
        // The pointer points into the static table, so it stays valid after this vector is gone.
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
        // Only the first refusing edition's reason is kept, even when later editions refuse for
        // other reasons.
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
