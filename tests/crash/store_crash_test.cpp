// Kill -9 test of the store: runs store_crash_writer on a fresh folder, kills it with SIGKILL after a
// random 5-200 ms, reopens the store and checks what survived. Per trial the three keys the writer
// saves together must be all absent (killed before the first commit) or all from the same save n,
// byte for byte, with n no older than the last save the writer reported (it reports after each Save
// returns, so the one it was killed in may or may not have landed: last <= n <= last + 1).
//
//   store_crash_test [--trials N] [--seed S] [--writer PATH]
// The seed is printed; pass it back to replay the same kill times.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "crash_payload.h"
#include "platform/store/key_value_store.h"

namespace fs = std::filesystem;

namespace {

struct Options {
    int trials = 30;
    uint64_t seed = 0;
    bool seedGiven = false;
    std::string writer =
#ifdef HOOPS_STORE_CRASH_WRITER
        HOOPS_STORE_CRASH_WRITER;
#else
        "store_crash_writer";
#endif
};

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return false;
        const char* value = argv[++i];
        char* end = nullptr;
        errno = 0;
        if (arg == "--trials") {
            const long n = std::strtol(value, &end, 10);
            if (errno || *end || n < 1 || n > 100000) return false;
            options.trials = static_cast<int>(n);
        } else if (arg == "--seed") {
            options.seed = std::strtoull(value, &end, 10);
            if (errno || *end) return false;
            options.seedGiven = true;
        } else if (arg == "--writer") {
            options.writer = value;
        } else {
            return false;
        }
    }
    return true;
}

struct Run {
    std::string output;  // everything the writer printed before it died
    std::string problem;
};

// Starts the writer on `dir`, lets it run for `runFor`, kills it with SIGKILL and collects its output,
// including lines still in the pipe when it died: those were printed before the kill.
Run RunAndKill(const std::string& writer, const std::string& dir, std::chrono::milliseconds runFor) {
    Run run;
    int fds[2];
    if (pipe(fds) != 0) {
        run.problem = std::string("pipe: ") + std::strerror(errno);
        return run;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        run.problem = std::string("fork: ") + std::strerror(errno);
        close(fds[0]);
        close(fds[1]);
        return run;
    }
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execl(writer.c_str(), writer.c_str(), dir.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    const auto deadline = std::chrono::steady_clock::now() + runFor;
    char buffer[4096];
    bool open = true;
    while (open) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        const ssize_t got = read(fds[0], buffer, sizeof buffer);
        if (got > 0) run.output.append(buffer, static_cast<size_t>(got));
        if (got == 0) open = false;  // the writer ended by itself: reported below
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    for (ssize_t got = 0; (got = read(fds[0], buffer, sizeof buffer)) > 0;)
        run.output.append(buffer, static_cast<size_t>(got));
    close(fds[0]);
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL)
        run.problem = "the writer ended before the kill (exit status " +
                      std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")";
    return run;
}

// The last counter the writer reported, after checking the reports count up by one from 1.
bool LastReported(const std::string& output, int& last, std::string& problem) {
    last = 0;
    size_t start = 0;
    for (size_t end = 0; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = output.substr(start, end - start);
        const int n = std::atoi(line.c_str());
        if (line != std::to_string(n) || n != last + 1) {
            problem = "unexpected report '" + line + "' after " + std::to_string(last);
            return false;
        }
        last = n;
    }
    return true;  // a partial last line was cut by the kill before it was complete: not reported
}

std::string CheckStore(const std::string& dir, int last, int& onDisk) {
    onDisk = 0;
    engine::Log log;
    log.SetQuiet(true);
    auto store = engine::KeyValueStore::Open(dir, log);
    for (const auto& line : log.lines())
        if (line.find("moved it aside") != std::string::npos || line.find("in memory") != std::string::npos)
            return "the reopened store was not usable: " + line;
    const std::vector<std::string> keys = store->Keys();
    if (keys.empty()) {
        if (last != 0) return "nothing on disk although save " + std::to_string(last) + " was reported";
        return {};
    }
    if (keys != std::vector<std::string>{"a", "b", "profile"}) {
        std::string list;
        for (const auto& k : keys) list += " '" + k + "'";
        return "torn save: keys on disk are" + list;
    }
    if (store->KindOf("b") != engine::KeyValueStore::Kind::Int) return "b is not an int";
    onDisk = store->GetInt("b");
    if (store->GetString("a") != crash::TextA(onDisk))
        return "torn save: a is not from save b = " + std::to_string(onDisk);
    if (store->GetString("profile") != crash::ProfileText(onDisk))
        return "torn save: profile is not from save b = " + std::to_string(onDisk);
    if (onDisk < last || onDisk > last + 1)
        return "save " + std::to_string(onDisk) + " on disk, but " + std::to_string(last) +
               " was the last reported";
    // The recovered file must take new saves.
    store->SetInt("b", onDisk + 1);
    if (!store->Save()) return "the recovered store could not save";
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: store_crash_test [--trials N] [--seed S] [--writer PATH]\n");
        return 2;
    }
    if (!options.seedGiven) options.seed = (uint64_t{std::random_device{}()} << 32) | std::random_device{}();
    std::printf("store_crash_test: seed %llu, %d trials (rerun with --seed %llu)\n",
                static_cast<unsigned long long>(options.seed), options.trials,
                static_cast<unsigned long long>(options.seed));
    std::fflush(stdout);
    std::mt19937_64 rng(options.seed);
    std::uniform_int_distribution<int> delayMs(5, 200);

    int failures = 0;
    int withData = 0;
    int landedUnreported = 0;
    for (int trial = 1; trial <= options.trials; ++trial) {
        const int delay = delayMs(rng);
        std::string pattern = (fs::temp_directory_path() / "hoops_crash_XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::printf("trial %d: could not make a temp folder: %s\n", trial, std::strerror(errno));
            return 1;
        }
        const std::string dir = pattern;

        Run run = RunAndKill(options.writer, dir, std::chrono::milliseconds(delay));
        int last = 0;
        int onDisk = 0;
        std::string problem = run.problem;
        if (problem.empty()) LastReported(run.output, last, problem);
        if (problem.empty()) problem = CheckStore(dir, last, onDisk);

        std::printf("trial %d: killed after %d ms, last reported save %d, on disk %d%s%s\n", trial, delay,
                    last, onDisk, problem.empty() ? "" : ": FAILED: ", problem.c_str());
        std::fflush(stdout);
        if (!problem.empty()) {
            ++failures;
            std::printf("  kept the folder for inspection: %s\n", dir.c_str());
            continue;
        }
        if (onDisk > 0) ++withData;
        if (onDisk == last + 1) ++landedUnreported;
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::printf(
        "store_crash_test: %d of %d trials failed; %d killed after a commit (%d of them inside the save "
        "whose report was cut off); seed %llu\n",
        failures, options.trials, withData, landedUnreported, static_cast<unsigned long long>(options.seed));
    return failures == 0 ? 0 : 1;
}
