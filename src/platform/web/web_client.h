/*
 * Web client: HTTP GET and POST for the game (the game server, profile pictures), on libcurl's multi
 * interface, driven by Poll() once per frame on the main thread. One backend serves every platform we
 * run on (window, headless driver, tests); tests point it at a loopback server.
 *
 * Limits, all enforced here so no caller can forget them:
 *  - Addresses: https:// to any host, or http:// to this machine only (127.0.0.1, ::1, localhost).
 *    Anything else (plain http elsewhere, file://, ftp://, unreadable text) is refused without
 *    touching the network. Only the http and https protocols are enabled in curl, and no redirect is
 *    ever followed, so a reply cannot move a transfer to another host or protocol. TLS peers and host
 *    names are verified.
 *  - Replies larger than WebRequest::maxBytes (1 MiB unless the caller says otherwise) are aborted.
 *  - Time-outs run on the engine's real clock (the injected realNow, in seconds), not on curl's own
 *    timers: 5 s to get a connection, 15 s in all, counted from Post/Get. Headless runs advance that
 *    clock by frames, so a time-out lands on the same frame in every run.
 *  - Nothing finishes inside Post/Get: every outcome, refusals included, is reported on a later Poll,
 *    so callers see one behaviour whatever went wrong.
 *
 * Settings: SetWaitBudget (the driver's repeatable mode, below), SetNetworkAvailable (the device's
 * connection; off makes every transfer fail with "no network").
 *
 * Error texts in WebRequest::error: "refused", "timeout", "no network", "too large", "bad header",
 * "HTTP <status>" for statuses >= 400, "cancelled" (client destroyed first), or curl's own message for a
 * failed transfer (for example "Couldn't connect to server").
 *
 * Log lines never carry a query string, a user name or a password of a URL: queries may hold keys.
 *
 * Dependencies: libcurl >= 7.85 (CURLOPT_PROTOCOLS_STR, CURLOPT_PREREQFUNCTION, curl_multi_poll).
 * curl_global_init runs once per process, on the first client made.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/log.h"

namespace engine {

using WebHeaders = std::vector<std::pair<std::string, std::string>>;

// One request and, once isDone is set, its outcome. The caller keeps the shared_ptr and checks isDone
// (the game waits on it in a routine); the client fills the outcome fields on a Poll.
struct WebRequest {
    static constexpr size_t kDefaultMaxBytes = 1024 * 1024;

    std::string method;  // "GET" or "POST"
    std::string url;     // as given to Post/Get
    std::string body;    // bytes sent with a POST, exactly as given
    WebHeaders headers;
    size_t maxBytes = kDefaultMaxBytes;  // may be changed until the first Poll after Post/Get

    bool isDone = false;
    std::string error;           // empty on success
    long status = 0;             // HTTP status; 0 when none came back
    std::string text;            // the reply body as text
    std::vector<uint8_t> bytes;  // the same body as bytes (pictures)
    uint64_t generation = 0;     // the caller's own tag; the client only carries it

    // Finished, with a reply whose status is below 400.
    bool Succeeded() const { return isDone && error.empty(); }
};
using WebRequestPtr = std::shared_ptr<WebRequest>;

// What the automation driver prints for "print requests".
struct RequestRecord {
    std::string method;
    std::string url;  // as sent, query included (the driver's output is the developer's own)
    std::string body;
    long status = 0;  // 0 until the request finishes, and for one that got no HTTP status
};

class WebClient {
  public:
    static constexpr double kConnectTimeout = 5.0;  // seconds of real time to get a connection
    static constexpr double kTotalTimeout = 15.0;   // seconds of real time for the whole transfer

    // realNow: the engine's real time in seconds (frames, in headless runs).
    WebClient(Log& log, std::function<double()> realNow);
    // Unfinished requests are marked done with error "cancelled".
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    // Queue a request; it starts on the next Poll. Never fails and never finishes here.
    WebRequestPtr Post(const std::string& url, std::string body, WebHeaders headers,
                       size_t maxBytes = WebRequest::kDefaultMaxBytes);
    WebRequestPtr Get(const std::string& url, size_t maxBytes = WebRequest::kDefaultMaxBytes);

    // Once per frame on the main thread: starts queued requests, moves transfers on, finishes those
    // that are complete, refused, cut off or timed out. Never blocks, except with a wait budget.
    void Poll();

    // Repeatable runs (the automation driver): with a budget > 0, each Poll waits (wall time) until
    // the transfers in progress have finished, but no transfer is waited for longer than `wallSeconds`
    // of wall time over its whole life. One still unfinished after that stays in progress and is
    // only polled, so its time-outs count the real clock like any other: a hanging server costs one
    // budget of wall time, not its time-out. 0 (the default) turns waiting off.
    void SetWaitBudget(double wallSeconds);
    double waitBudget() const { return waitBudget_; }

    // The device's connection. While false, every queued and in-flight transfer fails with
    // "no network" on the next Poll, and so does every new one.
    void SetNetworkAvailable(bool available) { networkAvailable_ = available; }
    bool networkAvailable() const { return networkAvailable_; }

    // Every request made, in the order of Post/Get (so the list is the same in every run, whatever
    // order replies come back in); each record's status is filled in when its request finishes.
    const std::vector<RequestRecord>& Records() const { return records_; }
    // Whether new requests are recorded (on by default, for tests and the driver). A game played in a
    // window turns it off: it never reads the records, and they would grow for as long as it runs.
    void SetRecording(bool on) { recording_ = on; }

    // Requests posted and not yet finished.
    size_t pending() const;

  private:
    struct State;  // curl's handles and the transfers in progress; keeps curl out of this header

    WebRequestPtr Queue(std::string method, const std::string& url, std::string body, WebHeaders headers,
                        size_t maxBytes);

    Log& log_;
    std::function<double()> realNow_;
    double waitBudget_ = 0;
    bool networkAvailable_ = true;
    bool recording_ = true;
    std::vector<RequestRecord> records_;
    std::unique_ptr<State> state_;
};

}  // namespace engine
