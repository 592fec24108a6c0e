#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace varnesk::test {

struct CliRun {
    int status = -1; // exit status, or -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// Runs the built varnesk-cli with the arguments and standard input. The locale variables
// of the test's environment are dropped and `locale` set as LC_ALL, so the default decimal
// symbol does not depend on the machine. With `outputFile`, standard output goes to that
// file (such as /dev/full) and `out` stays empty.
CliRun runCli(const std::vector<std::string>& args, std::string_view input = {},
              std::string_view locale = "C", const char* outputFile = nullptr);
// The same for another build of the program.
CliRun runProgram(const char* program, const std::vector<std::string>& args, std::string_view input = {},
                  std::string_view locale = "C", const char* outputFile = nullptr);

// The lines of an output, without their line ends.
std::vector<std::string> lines(const std::string& text);

// Whether one design of the JSON output passes: no stop and no check of level warning or error.
bool passes(const nlohmann::ordered_json& design);

// Runs the program and expects a usage error: status 2, nothing on standard output and a
// message on standard error that holds `named`.
void expectUsageError(const std::vector<std::string>& args, const std::string& named);

// What a file descriptor holds from its start (where it can seek) to its end; closes it.
std::string readAll(int fd);

// Whether the C library knows the locale (the comma tests need de_DE.UTF-8).
bool localeAvailable(const char* name);

} // namespace varnesk::test
