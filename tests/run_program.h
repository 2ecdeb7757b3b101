// Runs one of the project's programs as a separate process and captures what
// it writes to standard output and standard error, and its exit status.
#ifndef TESTS_RUN_PROGRAM_H
#define TESTS_RUN_PROGRAM_H

#include <string>
#include <vector>

namespace fixture {

struct RunResult {
    std::string out;
    std::string err;
    int status = -1; // the exit status, or -1 when the program did not exit normally
};

// With standardOutput set, the program writes its standard output into that
// file (such as /dev/full) instead, and out stays empty.
// On Windows the programs end their lines with CRLF, as console programs
// there do; runProgram gives each as "\n", so that one expected text serves
// every platform. Elsewhere the output is kept as it is.
RunResult runProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::string& standardOutput = "");

// runProgram with the output byte for byte as the program wrote it.
RunResult runProgramVerbatim(const std::string& program, const std::vector<std::string>& args,
                             const std::string& standardOutput = "");

} // namespace fixture

#endif
