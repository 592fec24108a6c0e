/*
 * Runs a program as a child process with files as its standard streams and hands its exit status
 * and output to the tests. runCli only supplies the program path; runProgram writes the whole
 * input before it forks, waits for the child to end and then collects the output through readAll,
 * which also closes the descriptors. The remaining functions check or split such output, or ask
 * the C library for a locale.
 */
#include "clirun.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <locale.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace varnesk::test {

namespace {

// An unnamed temporary file: no pipe can fill up and block either side.
int temporaryFile() {
    std::FILE* f = std::tmpfile();
    if (!f)
        throw std::runtime_error("no temporary file");
    // fclose closes the stream's own descriptor, so a duplicate keeps the open file alive. tmpfile
    // has the file deleted by itself, so there is no name to clean up.
    const int fd = dup(fileno(f));
    std::fclose(f);
    return fd;
}

bool isLocaleVariable(std::string_view entry) {
    // The LC_ prefix also drops an inherited LC_ALL, so the entry added later is the only one. The
    // equals signs keep other names that merely begin with LANG.
    return entry.starts_with("LC_") || entry.starts_with("LANG=") || entry.starts_with("LANGUAGE=");
}

} // namespace

CliRun runCli(const std::vector<std::string>& args, std::string_view input, std::string_view locale,
              const char* outputFile) {
    return runProgram(VARNESK_CLI, args, input, locale, outputFile);
}

CliRun runProgram(const char* program, const std::vector<std::string>& args, std::string_view input,
                  std::string_view locale, const char* outputFile) {
    const int in = temporaryFile();
    // Without O_CREAT the file must already exist. O_CLOEXEC closes this descriptor in the started
    // program, but not the copy that dup2 makes as descriptor 1.
    const int out = outputFile ? open(outputFile, O_WRONLY | O_CLOEXEC) : temporaryFile();
    if (out < 0)
        throw std::runtime_error("cannot open " + std::string(outputFile));
    const int err = temporaryFile();
    // write may take only part of the data, so each pass goes on from what is done. Empty input
    // skips the loop.
    for (std::size_t done = 0; done < input.size();) {
        const ssize_t n = write(in, input.data() + done, input.size() - done);
        if (n <= 0)
            throw std::runtime_error("cannot write the input");
        done += static_cast<std::size_t>(n);
    }
    // The child shares this file offset; without the rewind it would start at the end and read
    // nothing.
    lseek(in, 0, SEEK_SET);

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (!isLocaleVariable(*e))
            env.emplace_back(*e);
    env.push_back("LC_ALL=" + std::string(locale));
    // These pointers lead into the strings of env, so env must not change from here until execve.
    // The same holds for argStrings and argv.
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStrings{program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStrings)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("cannot fork");
    if (pid == 0) {
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        execve(argv[0], argv.data(), envp.data());
        // Reached only when execve fails. _exit skips the exit handlers and buffered output copied
        // from the test process, and the test sees status 127.
        _exit(127);
    }
    close(in);
    int status = 0;
    waitpid(pid, &status, 0);
    CliRun run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (outputFile)
        close(out);
    else
        run.out = readAll(out);
    run.err = readAll(err);
    return run;
}

std::string readAll(int fd) {
    std::string text;
    // The child's writes left the shared offset at the end. On a descriptor that cannot seek this
    // fails without effect, and reading starts where it stands.
    lseek(fd, 0, SEEK_SET);
    char buffer[65536];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    return text;
}

bool passes(const nlohmann::ordered_json& design) {
    for (const auto& check : design["checks"])
        if (check["level"] != "note")
            return false;
    return design["stops"].empty();
}

void expectUsageError(const std::vector<std::string>& args, const std::string& named) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const CliRun run = runCli(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(named), std::string::npos) << run.err;
}

bool localeAvailable(const char* name) {
    const locale_t loc = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(nullptr));
    if (loc == static_cast<locale_t>(nullptr))
        return false;
    freelocale(loc);
    return true;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    // A final line break adds no empty line: "a\n\nb\n" gives "a", "" and "b", and empty text
    // gives no lines.
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

} // namespace varnesk::test
