// Loads the game FILE and saves it to OUT through the library alone, so that
// the fault tests can watch every system call of a library save. Prints a
// failure's message to standard error and exits with 1; exits with 0 once
// OUT has been written.
#include <exception>
#include <iostream>

#include "civ2sav.h"

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::cerr << "usage: save_game FILE OUT\n";
        return 2;
    }
    try {
        Civ2SavedGame game;
        game.load(argv[1]);
        game.save(argv[2]);
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    return 0;
}
