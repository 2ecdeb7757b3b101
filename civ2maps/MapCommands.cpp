/*
 * Reads a map size such as 64x50 or 64,50 into width 64 and height 50, splitting at the first x, X
 * or comma.
 */
#include "MapCommands.h"


void parseSize(const std::string& option, const std::string& text, int& width, int& height)
{
    const std::size_t split = text.find_first_of("xX,");
    if (split == std::string::npos)
        throw UsageError("invalid value '" + text + "' for " + option + " (expected WxH)");
    width = parseNumber(option + " width", text.substr(0, split), 1, 0xFFFF);
    height = parseNumber(option + " height", text.substr(split + 1), 1, 0xFFFF);
}
