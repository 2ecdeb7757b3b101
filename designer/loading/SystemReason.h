// The operating system's own words for why a file operation failed, such as
// "No such file or directory", for messages that tell a designer what to fix.
#ifndef CIV2MAPS_SYSTEMREASON_H
#define CIV2MAPS_SYSTEMREASON_H

#include <string>

#include "civ2failure.h"

namespace SystemReason {

// The reason the system gave for failure, from the error codes it captured
// where it happened, or "the system gave no reason" when it recorded none.
// Throws nothing but std::bad_alloc.
std::string of(const Civ2Failure& failure);

} // namespace SystemReason

#endif
