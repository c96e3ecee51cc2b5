// loopback_server: the tests' game server as a program, for scenario runs of the real game.
//
//   loopback_server --port-file FILE [--mode MODE | --mode COMMAND=MODE]... [--profile FBID=JSONFILE]...
//
// Serves on a free port of 127.0.0.1, writes its URL ("http://127.0.0.1:PORT/") to FILE once it is
// ready (written aside and renamed, so a reader never sees half a URL), and serves until SIGTERM or
// SIGINT, or until its parent process dies (so a killed test run leaves no server behind).
// Exit status: 0 after a signal or the parent's death, 2 for a bad command line or unreadable file.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "loopback_server.h"

namespace {

int Usage(const std::string& why) {
    std::cerr << "loopback_server: " << why << "\n"
              << "usage: loopback_server --port-file FILE [--mode MODE | --mode COMMAND=MODE]... "
                 "[--profile FBID=JSONFILE]...\n"
              << "modes: normal, error, empty, http-error, hang, garbage, huge\n";
    return 2;
}

bool ReadFile(const std::string& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    *out = ss.str();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const pid_t parent = getppid();
    // Block the stop signals in every thread (the server's threads inherit the mask) so only the
    // wait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::string portFile;
    struct ModeArg {
        std::string command;
        LoopbackServer::Mode mode;
    };
    std::vector<ModeArg> modes;
    std::vector<std::pair<std::string, std::string>> profiles;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return Usage("missing value after " + arg);
        const std::string value = argv[++i];
        if (arg == "--port-file") {
            portFile = value;
        } else if (arg == "--mode") {
            const auto eq = value.find('=');
            const std::string command = eq == std::string::npos ? "" : value.substr(0, eq);
            const auto mode =
                LoopbackServer::ParseMode(eq == std::string::npos ? value : value.substr(eq + 1));
            if (!mode) return Usage("unknown mode in " + value);
            modes.push_back({command, *mode});
        } else if (arg == "--profile") {
            const auto eq = value.find('=');
            if (eq == std::string::npos || eq == 0)
                return Usage("--profile wants FBID=JSONFILE, got " + value);
            std::string text;
            if (!ReadFile(value.substr(eq + 1), &text)) return Usage("cannot read " + value.substr(eq + 1));
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
            profiles.emplace_back(value.substr(0, eq), text);
        } else {
            return Usage("unknown option " + arg);
        }
    }
    if (portFile.empty()) return Usage("--port-file is required");

    LoopbackServer server;
    if (!server.started()) {
        std::cerr << "loopback_server: could not bind a port on 127.0.0.1\n";
        return 1;
    }
    for (const auto& m : modes) {
        if (m.command.empty())
            server.SetMode(m.mode);
        else
            server.SetModeFor(m.command, m.mode);
    }
    for (const auto& [fbid, text] : profiles) server.SetProfile(fbid, text);

    const std::string tmp = portFile + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << server.url() << "\n";
        if (!out.flush()) {
            std::cerr << "loopback_server: cannot write " << tmp << "\n";
            return 1;
        }
    }
    if (std::rename(tmp.c_str(), portFile.c_str()) != 0) {
        std::cerr << "loopback_server: cannot write " << portFile << "\n";
        return 1;
    }

    // The parent's death is noticed by polling getppid: PR_SET_PDEATHSIG would fire when the *thread*
    // that started us ends, which can be long before its process does.
    const timespec interval{0, 200 * 1000 * 1000};
    for (;;) {
        const int sig = sigtimedwait(&stopSignals, nullptr, &interval);
        if (sig > 0) break;
        if (sig < 0 && errno != EAGAIN && errno != EINTR) break;
        if (getppid() != parent) break;
    }
    server.Stop();
    return 0;
}
