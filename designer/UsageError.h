// What the designer asked for is wrong: a value out of range, a tile off the
// grid or off the map, a map the file does not have. The designer core
// throws it where what was asked does not fit the map; civ2maps exits with
// its usage status and prints the usage after the message, and the page
// shows the message.
#ifndef CIV2MAPS_USAGEERROR_H
#define CIV2MAPS_USAGEERROR_H

#include <stdexcept>
#include <string>

// The message says what is wrong, naming the value as it was given.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

#endif
