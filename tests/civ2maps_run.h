// Running civ2maps in the tests: in the test process through runCiv2Maps,
// or as a process where the process is the point (exit status, lost standard
// output, files on disk seen by another program); and the one harness for
// its refusals.
#ifndef TESTS_CIV2MAPS_RUN_H
#define TESTS_CIV2MAPS_RUN_H

#include <string>
#include <vector>

#include "run_program.h"

namespace fixture {

// Whether text holds part, for the checks of civ2maps's output.
inline bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// text with every token replaced by value, for paths named in expectations.
inline std::string replaceToken(std::string text, const std::string& token, const std::string& value)
{
    for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
        text.replace(at, token.size(), value);
    return text;
}

// civ2maps with args, run in this process: its standard output, standard
// error and exit status as a process would give them.
RunResult civ2maps(const std::vector<std::string>& args);

// civ2maps with args, run as a process (see runProgram).
RunResult civ2mapsProcess(const std::vector<std::string>& args, const std::string& standardOutput = "");

// Runs civ2maps with args, which it must refuse, and checks (as GoogleTest
// expectations) that it exits with status, says "civ2maps: " and errorPart
// on standard error, prints nothing on standard output, and leaves every
// file of directory as it was: none added or removed, every byte kept.
void expectRefusal(const std::string& directory, const std::vector<std::string>& args, int status,
                   const std::string& errorPart);

} // namespace fixture

#endif
