// A game server on 127.0.0.1 for tests and scenario runs (cpp-httplib): it answers the game's five
// server commands from a small in-memory table, can be told to misbehave, and records every request.
//
// Protocol: HTTP POST (any path) of a JSON object {"Command", "UserFBID", "UserData"}, where UserData
// is the JSON text of a player profile carried as a string.
//   GetUserData    the stored profile of UserFBID; when there is none, the posted UserData is stored
//                  and sent back
//   SaveUserData   stores UserData under UserFBID; replies "OK"
//   GetUserRank    {"Rank":N}: the rank set for that player, else the default rank (1)
//   GetRandomUser  {"UserName","UserFBID"}: the rival set by SetRandomUser, else the first stored
//                  profile (by id) of another player, else a built-in rival
//   Leaderboard    a JSON array of {"UserName","Points","UserFBID"} (every value a string), first
//                  element rank 1: the list set by SetLeaderboard, else the stored profiles by their
//                  Points, highest first
//   anything else, or a body that is not such an object: "error"
//
// Threads: the server runs on its own thread; every public method may be called from any thread.
#pragma once

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

class LoopbackServer {
  public:
    enum class Mode {
        Normal,
        ErrorReply,  // 200 with a text containing "error"
        EmptyReply,  // 200 with an empty body
        HttpError,   // status 500
        Hang,        // never answers until the server stops
        Garbage,     // 200 with bytes that are not JSON
        Huge,        // 200 with a 3 MiB body, streamed without a length
    };
    static constexpr size_t kHugeBytes = 3 * 1024 * 1024;

    struct Recorded {
        std::string command;
        std::string fbid;
        std::string userData;
        std::string body;  // the raw request body
        std::string path;
        std::string method;
        std::vector<std::pair<std::string, std::string>> headers;  // as received, names as sent
    };
    struct Entry {  // one leaderboard row, or the random rival
        std::string userName;
        std::string points;  // a text, as the game's server sends it
        std::string fbid;
    };

    // Starts serving at once on a free port of 127.0.0.1; check started().
    LoopbackServer();
    // Stops, answering hanging requests first so the stop is prompt.
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    bool started() const { return port_ > 0; }
    int port() const { return port_; }
    std::string url() const;  // "http://127.0.0.1:PORT/"
    void Stop();

    // How the following replies behave. The order of precedence: a count set by SetModeNext, then a
    // per-command mode, then the general mode.
    void SetMode(Mode mode);
    void SetModeFor(const std::string& command, Mode mode);
    void SetModeNext(Mode mode, int count);  // the next `count` replies, whatever their command
    // A fixed reply text for one command in Normal mode, instead of the table's answer ("[]", "Error").
    void SetReplyFor(const std::string& command, std::string text);

    // The table.
    void SetProfile(const std::string& fbid, std::string profileJson);
    std::optional<std::string> Profile(const std::string& fbid) const;
    void SetRank(const std::string& fbid, int rank);
    void SetDefaultRank(int rank);
    void SetRandomUser(Entry rival);
    void SetLeaderboard(std::vector<Entry> rows);

    std::vector<Recorded> Requests() const;
    void ClearRequests();

    // "normal", "error", "empty", "http-error", "hang", "garbage", "huge" (or the enumerator names,
    // any case).
    static std::optional<Mode> ParseMode(std::string_view text);

  private:
    void Handle(const httplib::Request& req, httplib::Response& res);
    Mode TakeMode(const std::string& command);
    std::string Answer(const std::string& command, const std::string& fbid, const std::string& userData);

    mutable std::mutex mutex_;
    std::condition_variable stopping_;
    bool stopRequested_ = false;

    Mode mode_ = Mode::Normal;
    std::map<std::string, Mode> modeFor_;
    Mode nextMode_ = Mode::Normal;
    int nextCount_ = 0;
    std::map<std::string, std::string> replyFor_;

    std::map<std::string, std::string> profiles_;
    std::map<std::string, int> ranks_;
    int defaultRank_ = 1;
    std::optional<Entry> randomUser_;
    std::optional<std::vector<Entry>> leaderboard_;
    std::vector<Recorded> requests_;

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
};
