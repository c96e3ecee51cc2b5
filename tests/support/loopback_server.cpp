/*
 * Answers HTTP requests as a scriptable game server: the constructor binds a port and starts a
 * listening thread, and GET and POST requests on any path end up in Handle. Handle parses and
 * records the request, asks TakeMode how to behave and, in Normal mode, gets the reply text from
 * Answer. Tests steer it through setters that share the modes, the table and the request log with
 * the handlers, with mutex_ held around each access. Stop wakes hanging handlers before it ends
 * the listener, and nothing here starts the server again afterwards.
 */
#include "loopback_server.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>

namespace {

using json = nlohmann::ordered_json;

// A text member of a JSON object, leniently: a string as is, a number or object as its JSON text,
// anything missing as "".
std::string TextOf(const json& obj, const char* key) {
    // UserData may thus arrive as a JSON string or as a nested object; both come out as text. A
    // numeric UserFBID of 42 becomes "42", the same key as the string "42".
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return {};
    if (it->is_string()) return it->get<std::string>();
    return it->dump(-1, ' ', false, json::error_handler_t::replace);
}

// Sort key for the leaderboard. Points may be an integer or a string ("250" gives 250); broken
// JSON, a missing member, a fraction or text that stoll rejects counts as 0, so one odd profile
// cannot make the whole reply fail.
long long PointsOf(const std::string& profileJson) {
    json p = json::parse(profileJson, nullptr, false);
    if (!p.is_object()) return 0;
    auto it = p.find("Points");
    if (it == p.end()) return 0;
    if (it->is_number_integer()) return it->get<long long>();
    if (it->is_string()) {
        try {
            return std::stoll(it->get<std::string>());
        } catch (...) {
            return 0;
        }
    }
    return 0;
}

std::string UserNameOf(const std::string& profileJson, const std::string& fbid) {
    json p = json::parse(profileJson, nullptr, false);
    std::string name = p.is_object() ? TextOf(p, "UserName") : std::string();
    // A profile without a usable name still gets a distinct one: id 77 shows as "Player 77".
    return name.empty() ? "Player " + fbid : name;
}

// ordered_json writes the members in the order they are added here. The replace handler puts a
// substitute character for invalid UTF-8, where a plain dump would throw.
std::string EntryJson(const LoopbackServer::Entry& e, bool withPoints) {
    json o = json::object();
    o["UserName"] = e.userName;
    if (withPoints) o["Points"] = e.points;
    o["UserFBID"] = e.fbid;
    return o.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

LoopbackServer::LoopbackServer() : server_(std::make_unique<httplib::Server>()) {
    // A client that gives up on a reply (a size cap, a time-out) closes its socket while we write;
    // without this the write's SIGPIPE would end the whole test process.
    std::signal(SIGPIPE, SIG_IGN);

    // One request per connection: an idle kept-alive connection would hold a worker, and so stop(),
    // for the keep-alive time.
    server_->set_keep_alive_max_count(1);
    server_->set_keep_alive_timeout(1);
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); };
    // One handler for every path, as the command travels in the body and not in the URL.
    server_->Post(".*", handler);
    server_->Get(".*", handler);
    port_ = server_->bind_to_any_port("127.0.0.1");
    // Port 0 is what started() reports as failure. No thread is created then, so Stop finds
    // nothing to join.
    if (port_ <= 0) {
        port_ = 0;
        return;
    }
    // The port was bound above, on the constructing thread, so port_ is final before any request
    // can arrive.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // httplib's stop() does nothing until the listening loop is running, so a server stopped right
    // after it was made would then accept forever: wait for the loop before handing the server out.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server_->is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackServer::~LoopbackServer() {
    Stop();
}

void LoopbackServer::Stop() {
    {
        // The flag changes under the mutex so that a hanging handler cannot test it, miss the
        // notification and then sleep on. The lock must be gone before the join below, because
        // handlers need it to finish.
        std::lock_guard lock(mutex_);
        stopRequested_ = true;
    }
    stopping_.notify_all();
    if (server_) server_->stop();
    // After the first join the thread is no longer joinable, so the destructor may call Stop again
    // after a test has done so.
    if (thread_.joinable()) thread_.join();
}

std::string LoopbackServer::url() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

void LoopbackServer::SetMode(Mode mode) {
    std::lock_guard lock(mutex_);
    mode_ = mode;
}

void LoopbackServer::SetModeFor(const std::string& command, Mode mode) {
    std::lock_guard lock(mutex_);
    modeFor_[command] = mode;
}

void LoopbackServer::SetModeNext(Mode mode, int count) {
    std::lock_guard lock(mutex_);
    nextMode_ = mode;
    // A new call replaces what is left of an earlier count; zero or a negative count cancels it.
    nextCount_ = std::max(0, count);
}

void LoopbackServer::SetReplyFor(const std::string& command, std::string text) {
    std::lock_guard lock(mutex_);
    replyFor_[command] = std::move(text);
}

void LoopbackServer::SetProfile(const std::string& fbid, std::string profileJson) {
    std::lock_guard lock(mutex_);
    profiles_[fbid] = std::move(profileJson);
}

std::optional<std::string> LoopbackServer::Profile(const std::string& fbid) const {
    std::lock_guard lock(mutex_);
    auto it = profiles_.find(fbid);
    if (it == profiles_.end()) return std::nullopt;
    return it->second;
}

void LoopbackServer::SetRank(const std::string& fbid, int rank) {
    std::lock_guard lock(mutex_);
    ranks_[fbid] = rank;
}

void LoopbackServer::SetDefaultRank(int rank) {
    std::lock_guard lock(mutex_);
    defaultRank_ = rank;
}

void LoopbackServer::SetRandomUser(Entry rival) {
    std::lock_guard lock(mutex_);
    randomUser_ = std::move(rival);
}

void LoopbackServer::SetLeaderboard(std::vector<Entry> rows) {
    std::lock_guard lock(mutex_);
    leaderboard_ = std::move(rows);
}

std::vector<LoopbackServer::Recorded> LoopbackServer::Requests() const {
    std::lock_guard lock(mutex_);
    // A copy, so the caller can go through it while new requests are being recorded.
    return requests_;
}

void LoopbackServer::ClearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

// Dashes and underscores are dropped and letters lowered before comparing, so "http-error",
// "HttpError" and "HTTP_ERROR" all become "httperror". Unknown text gives nullopt.
std::optional<LoopbackServer::Mode> LoopbackServer::ParseMode(std::string_view text) {
    std::string t;
    for (char c : text)
        if (c != '-' && c != '_') t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (t == "normal") return Mode::Normal;
    if (t == "error" || t == "errorreply") return Mode::ErrorReply;
    if (t == "empty" || t == "emptyreply") return Mode::EmptyReply;
    if (t == "httperror") return Mode::HttpError;
    if (t == "hang") return Mode::Hang;
    if (t == "garbage") return Mode::Garbage;
    if (t == "huge") return Mode::Huge;
    return std::nullopt;
}

// Caller holds mutex_.
LoopbackServer::Mode LoopbackServer::TakeMode(const std::string& command) {
    // Each call uses up one of the counted replies: after SetModeNext(Mode::Hang, 2) two requests
    // hang, and the third falls back to its command's mode or the general one.
    if (nextCount_ > 0) {
        --nextCount_;
        return nextMode_;
    }
    auto it = modeFor_.find(command);
    return it != modeFor_.end() ? it->second : mode_;
}

// Caller holds mutex_.
std::string LoopbackServer::Answer(const std::string& command, const std::string& fbid,
                                   const std::string& userData) {
    // A fixed reply skips the table altogether, so a SaveUserData answered this way stores
    // nothing.
    if (auto it = replyFor_.find(command); it != replyFor_.end()) return it->second;
    if (command == "GetUserData") {
        auto it = profiles_.find(fbid);
        if (it != profiles_.end()) return it->second;
        // Only the first non-empty profile posted for an id is kept here; later GetUserData calls
        // return it and ignore what they post.
        if (!userData.empty()) profiles_[fbid] = userData;
        return userData;
    }
    if (command == "SaveUserData") {
        profiles_[fbid] = userData;
        return "OK";
    }
    if (command == "GetUserRank") {
        auto it = ranks_.find(fbid);
        json o = json::object();
        o["Rank"] = it != ranks_.end() ? it->second : defaultRank_;
        return o.dump();
    }
    if (command == "GetRandomUser") {
        if (randomUser_) return EntryJson(*randomUser_, false);
        // The map is ordered by id as text, so "100" comes before "99". The asking player is
        // passed over.
        for (const auto& [id, profile] : profiles_)
            if (id != fbid) return EntryJson({UserNameOf(profile, id), "", id}, false);
        return EntryJson({"Loopback Rival", "", "100001"}, false);
    }
    if (command == "Leaderboard") {
        std::vector<Entry> rows;
        // A list that was set but is empty still counts as set and gives "[]", not the stored
        // profiles.
        if (leaderboard_) {
            rows = *leaderboard_;
        } else {
            std::vector<std::pair<long long, std::string>> byPoints;
            for (const auto& [id, profile] : profiles_) byPoints.emplace_back(PointsOf(profile), id);
            // Pairs arrive in id order and the stable sort keeps it among equals: points 50, 90,
            // 50 for ids "1", "2", "3" give the order "2", "1", "3".
            std::stable_sort(byPoints.begin(), byPoints.end(),
                             [](const auto& a, const auto& b) { return a.first > b.first; });
            for (const auto& [points, id] : byPoints)
                rows.push_back({UserNameOf(profiles_[id], id), std::to_string(points), id});
        }
        std::string out = "[";
        for (size_t i = 0; i < rows.size(); ++i) out += (i ? "," : "") + EntryJson(rows[i], true);
        return out + "]";
    }
    return "error";
}

void LoopbackServer::Handle(const httplib::Request& req, httplib::Response& res) {
    // With exceptions off, a malformed body gives a discarded value that is not an object; its
    // command, id and user data then stay empty.
    const json body = json::parse(req.body, nullptr, false);
    Recorded rec;
    rec.body = req.body;
    rec.path = req.path;
    rec.method = req.method;
    for (const auto& [name, value] : req.headers) rec.headers.emplace_back(name, value);
    if (body.is_object()) {
        rec.command = TextOf(body, "Command");
        rec.fbid = TextOf(body, "UserFBID");
        rec.userData = TextOf(body, "UserData");
    }

    // A unique_lock, because the Hang case has to release the mutex while it waits.
    std::unique_lock lock(mutex_);
    // Recorded before the mode is applied, so requests that hang or get an error show up in
    // Requests() too.
    requests_.push_back(rec);
    // Malformed requests also use up a SetModeNext count, under the empty command.
    const Mode mode = TakeMode(rec.command);
    switch (mode) {
        case Mode::Normal:
            res.set_content(body.is_object() ? Answer(rec.command, rec.fbid, rec.userData) : "error",
                            "application/json");
            return;
        case Mode::ErrorReply:
            res.set_content("error: the loopback server was told to fail", "text/plain");
            return;
        case Mode::EmptyReply:
            res.set_content("", "text/plain");
            return;
        case Mode::HttpError:
            res.status = 500;
            res.set_content("Internal Server Error", "text/plain");
            return;
        case Mode::Hang:
            // Bounded so a test that forgets to stop the server still ends.
            stopping_.wait_for(lock, std::chrono::seconds(120), [this] { return stopRequested_; });
            // Reached once Stop is called or the wait runs out; other requests and the setters
            // could go on meanwhile, as the wait gives up the mutex.
            res.status = 503;
            return;
        case Mode::Garbage:
            res.set_content(std::string("\x89\x01\xfe not json {{", 16), "application/json");
            return;
        case Mode::Huge:
            // httplib calls this provider while writing the response, after Handle has returned
            // and unlocked, so it captures nothing and touches no member.
            res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
                static const std::string kPiece(64 * 1024, 'x');
                if (offset >= kHugeBytes) {
                    sink.done();
                    return true;
                }
                // `offset` is the number of bytes sent so far. 3 MiB in pieces of 64 KiB makes 48
                // full writes; the min would shorten the last piece if kHugeBytes were not a
                // multiple.
                return sink.write(kPiece.data(), std::min(kPiece.size(), kHugeBytes - offset));
            });
            return;
    }
}
