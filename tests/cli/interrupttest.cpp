// A batch or a sweep ended by SIGINT or SIGTERM while it writes to a pipe: every row it wrote is
// whole, standard error says how many designs it wrote, and the exit status is 130.

#include "csvcells.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

namespace varnesk::test {
namespace {

struct Interrupted {
    int status = -1; // the exit status, or -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// Starts the program with its standard input and output on pipes, writes `input` and keeps the
// input open (a batch waits for more), signals once the first `firstLines` lines of output have
// come, and reads what follows to the end.
Interrupted interruptAfter(const std::vector<std::string>& args, const std::string& input, int signal,
                           std::size_t firstLines) {
    int in[2], out[2];
    EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
    EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
    std::FILE* err = std::tmpfile();
    std::vector<std::string> strings{VARNESK_CLI};
    strings.insert(strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : strings)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(::fileno(err), 2);
        ::setenv("LC_ALL", "C", 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    EXPECT_EQ(::write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    Interrupted run;
    bool signalled = false;
    char buffer[65536];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) {
        run.out.append(buffer, static_cast<std::size_t>(n));
        if (!signalled && static_cast<std::size_t>(std::ranges::count(run.out, '\n')) >= firstLines) {
            ::kill(pid, signal);
            signalled = true;
        }
    }
    ::close(in[1]);
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::rewind(err);
    for (int c; (c = std::fgetc(err)) != EOF;)
        run.err += static_cast<char>(c);
    std::fclose(err);
    EXPECT_TRUE(signalled) << "the run ended before its first lines";
    return run;
}

// The designs written by the sentence of the interrupted run.
std::size_t designsSaid(const std::string& err) {
    std::smatch m;
    if (!std::regex_search(err, m, std::regex("^varnesk-cli: interrupted after ([0-9]+) designs?\n$")))
        return SIZE_MAX;
    return std::stoul(m[1]);
}

std::string rows(std::size_t count) {
    std::string text = "Vor\n";
    for (std::size_t i = 0; i < count; ++i)
        text += std::to_string(60 + i % 40) + "\n";
    return text;
}

TEST(CliInterrupt, EveryRowWrittenIsWholeAndTheRunSaysHowFarItGot) {
    const std::vector<std::string> grid{"psr", "--sweep", "Vor=60:100:1000", "--sweep", "Bm=2500:3400:1000"};
    const struct {
        std::vector<std::string> args;
        std::string input;
        int signal;
        bool json;
        std::size_t firstLines;
    } cases[] = {
        // A million designs on several threads, far more than run before the signal.
        {{"--jobs", "4", "design", "verify"}, "", SIGINT, false, 2},
        {{"--jobs", "1", "--json", "design"}, "", SIGTERM, true, 1},
        // A batch whose input stays open: it waits for more rows when the signal comes.
        {{"psr", "--batch", "--jobs", "3", "design", "verify"}, rows(300), SIGINT, false, 301},
        {{"psr", "--batch", "--json", "design"}, rows(5), SIGTERM, true, 5},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        if (c.input.empty())
            args.insert(args.begin(), grid.begin(), grid.end());
        SCOPED_TRACE(::testing::PrintToString(args));
        const Interrupted run = interruptAfter(args, c.input, c.signal, c.firstLines);
        EXPECT_EQ(run.status, 130);
        const std::size_t designs = designsSaid(run.err);
        ASSERT_NE(designs, SIZE_MAX) << run.err;
        ASSERT_TRUE(run.out.ends_with("\n"))
            << run.out.substr(run.out.size() - std::min<std::size_t>(200, run.out.size()));
        if (c.json) {
            std::size_t lines = 0;
            for (std::size_t at = 0; at < run.out.size(); ++lines) {
                const std::size_t end = run.out.find('\n', at);
                EXPECT_TRUE(nlohmann::ordered_json::accept(run.out.substr(at, end - at)));
                at = end + 1;
            }
            EXPECT_EQ(lines, designs);
        } else {
            ASSERT_TRUE(run.out.ends_with("\r\n"));
            const auto table = parseCsv(run.out);
            ASSERT_FALSE(table.empty());
            for (const auto& row : table)
                ASSERT_EQ(row.size(), table.front().size());
            EXPECT_EQ(table.size() - 1, designs);
        }
        if (!c.input.empty()) // every row given was written before the batch waited
            EXPECT_EQ(designs, static_cast<std::size_t>(std::ranges::count(c.input, '\n') - 1));
        else
            EXPECT_LT(designs, 1'000'000u);
    }
}

} // namespace
} // namespace varnesk::test
