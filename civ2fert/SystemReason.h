// The operating system's own words for why a file operation failed, such as
// "No such file or directory", for messages that tell a designer what to fix.
#ifndef CIV2FERT_SYSTEMREASON_H
#define CIV2FERT_SYSTEMREASON_H

#include <string>

namespace SystemReason {

// Forgets any earlier failure, so that last() speaks only of what follows.
void clear();

// The reason the system gave for the latest failed call since clear(), or
// "the system gave no reason" when it recorded none. Throws nothing but
// std::bad_alloc.
std::string last();

} // namespace SystemReason

#endif
