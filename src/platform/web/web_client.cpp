#include "platform/web/web_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>
#include <set>

namespace engine {

namespace {

std::once_flag gCurlInitOnce;

void InitCurlOnce() {
    std::call_once(gCurlInitOnce, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// One part of a parsed URL, or empty when the URL has none.
std::string UrlPart(CURLU* u, CURLUPart part) {
    char* value = nullptr;
    if (curl_url_get(u, part, &value, 0) != CURLUE_OK || !value) return {};
    std::string out(value);
    curl_free(value);
    return out;
}

// A URL we cannot parse may still hold a key after a '?': keep only what comes before it, short and
// printable, for the refusal log line.
std::string ShownUnreadable(const std::string& url) {
    if (url.empty()) return "an empty address";
    std::string shown;
    for (char c : url) {
        if (c == '?' || c == '#') break;
        if (shown.size() >= 60) {
            shown += "...";
            break;
        }
        shown += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '"') ? '_' : c;
    }
    return "an unreadable address \"" + shown + "\"";
}

bool IsLoopbackHost(const std::string& host) {
    const std::string h = Lower(host);
    return h == "127.0.0.1" || h == "localhost" || h == "[::1]" || h == "::1";
}

// The result of the address policy for one URL. `url` is the parsed form handed to curl, so what was
// checked is exactly what is fetched (no second parse that could read the text differently).
struct CheckedAddress {
    bool allowed = false;
    std::string shown;  // for log lines: scheme and host when refused; no query, user or password
    CURLU* url = nullptr;
};

CheckedAddress CheckAddress(const std::string& text) {
    CheckedAddress out;
    CURLU* u = curl_url();
    if (!u) {
        out.shown = "an address (out of memory)";
        return out;
    }
    // Schemes curl was not built for must still parse, so they are refused by our rule, not by accident.
    if (text.empty() || curl_url_set(u, CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        curl_url_cleanup(u);
        out.shown = ShownUnreadable(text);
        return out;
    }
    const std::string scheme = Lower(UrlPart(u, CURLUPART_SCHEME));
    const std::string host = UrlPart(u, CURLUPART_HOST);
    const bool allowed = (scheme == "https" && !host.empty()) || (scheme == "http" && IsLoopbackHost(host));
    if (!allowed) {
        curl_url_cleanup(u);
        out.shown = scheme + "://" + host;
        return out;
    }
    const std::string port = UrlPart(u, CURLUPART_PORT);
    out.shown = scheme + "://" + host + (port.empty() ? "" : ":" + port) + UrlPart(u, CURLUPART_PATH);
    out.allowed = true;
    out.url = u;
    return out;
}

bool HasLineBreak(const std::string& s) {
    return s.find_first_of("\r\n") != std::string::npos;
}

// A request waiting for the next Poll to start. What goes on the wire is copied at Post time, so it
// always matches the record the driver prints, whatever the caller does to its WebRequest later.
struct QueuedRequest {
    WebRequestPtr request;
    std::string method;
    std::string url;
    std::string body;
    WebHeaders headers;
    size_t record = 0;
    double postedAt = 0;
};

// A request handed to curl.
struct Transfer {
    WebRequestPtr request;
    size_t record = 0;
    double postedAt = 0;     // real clock, for the time-outs
    double wallUsed = 0;     // wall seconds spent waiting for it under a wait budget
    bool connected = false;  // a connection was made (or reused) and the request is being sent
    bool tooLarge = false;   // aborted by the size cap while the body streamed in
    bool finished = false;   // ours, not request->isDone, which the caller could write
    size_t maxBytes = 0;
    std::string body;      // kept for CURLOPT_POSTFIELDS (no copy inside curl)
    std::string shownUrl;  // for log lines
    std::vector<uint8_t> received;
    CURL* easy = nullptr;
    CURLU* url = nullptr;
    curl_slist* headerList = nullptr;
};

size_t OnBodyData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t len = size * count;
    if (len > t->maxBytes - std::min(t->maxBytes, t->received.size())) {
        t->tooLarge = true;
        return 0;  // anything but len aborts the transfer
    }
    t->received.insert(t->received.end(), data, data + len);
    return len;
}

// Called once a connection is made or reused, right before the request goes out: the connect
// time-out stops applying from here.
int OnConnected(void* user, char*, char*, int, int) {
    static_cast<Transfer*>(user)->connected = true;
    return CURL_PREREQFUNC_OK;
}

}  // namespace

struct WebClient::State {
    State(Log& l, std::vector<RequestRecord>& r) : log(l), records(r) {}

    Log& log;
    std::vector<RequestRecord>& records;
    CURLM* multi = nullptr;
    std::vector<QueuedRequest> queued;
    std::vector<std::unique_ptr<Transfer>> active;  // in start order
    std::set<std::string> refusedLogged;            // one log line per refused address

    // Hands the outcome to the caller and the record. Every request ends here exactly once.
    void Finish(WebRequest& r, size_t record, long status, std::string error, const std::string& shownUrl) {
        if (!error.empty() && error != "refused" && error != "timeout")
            log.Write("web: " + r.method + " " + shownUrl + " failed: " + error);
        r.status = status;
        r.error = std::move(error);
        if (record < records.size()) records[record].status = status;  // a request made while not recording has none
        r.isDone = true;
    }

    void Release(Transfer& t) {
        if (t.easy) {
            if (multi) curl_multi_remove_handle(multi, t.easy);
            curl_easy_cleanup(t.easy);
            t.easy = nullptr;
        }
        if (t.url) curl_url_cleanup(t.url);
        t.url = nullptr;
        if (t.headerList) curl_slist_free_all(t.headerList);
        t.headerList = nullptr;
    }

    void End(Transfer& t, long status, std::string error) {
        Release(t);
        t.finished = true;
        Finish(*t.request, t.record, status, std::move(error), t.shownUrl);
    }

    void DropFinished() {
        active.erase(std::remove_if(active.begin(), active.end(),
                                    [](const std::unique_ptr<Transfer>& t) { return t->finished; }),
                     active.end());
    }

    void Start(QueuedRequest& q, bool networkAvailable);
    void Complete(Transfer& t, CURLcode code);
    void Perform();
};

void WebClient::State::Start(QueuedRequest& q, bool networkAvailable) {
    WebRequest& r = *q.request;
    CheckedAddress addr = CheckAddress(q.url);
    if (!addr.allowed) {
        if (refusedLogged.insert(addr.shown).second)
            log.Write("web: refused a request to " + addr.shown +
                      " (only https, or http to this machine, is allowed)");
        Finish(r, q.record, 0, "refused", addr.shown);
        return;
    }
    auto t = std::make_unique<Transfer>();
    t->request = q.request;
    t->record = q.record;
    t->postedAt = q.postedAt;
    t->maxBytes = r.maxBytes;
    t->body = std::move(q.body);
    t->shownUrl = addr.shown;
    t->url = addr.url;
    if (!networkAvailable) return End(*t, 0, "no network");

    for (const auto& [name, value] : q.headers) {
        // A line break would let a value smuggle in another header, or a second request.
        if (name.empty() || HasLineBreak(name) || HasLineBreak(value) || name.find(':') != std::string::npos)
            return End(*t, 0, "bad header");
        t->headerList = curl_slist_append(t->headerList, (name + ": " + value).c_str());
    }
    // curl would otherwise hold bodies over 1 KiB back for a "100 Continue", costing a round trip.
    t->headerList = curl_slist_append(t->headerList, "Expect:");

    t->easy = multi ? curl_easy_init() : nullptr;
    if (!t->easy || !t->headerList) return End(*t, 0, "internal error");
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_CURLU, t->url);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    // A proxy from the environment must never sit between us and a loopback server.
    curl_easy_setopt(e, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    curl_easy_setopt(e, CURLOPT_USERAGENT, "hoops");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headerList);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBodyData);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &OnConnected);
    curl_easy_setopt(e, CURLOPT_PREREQDATA, t.get());
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    if (t->maxBytes < static_cast<size_t>(std::numeric_limits<curl_off_t>::max()))
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->maxBytes));
    if (q.method == "POST") {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->body.data());
    } else {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    if (curl_multi_add_handle(multi, e) != CURLM_OK) return End(*t, 0, "internal error");
    active.push_back(std::move(t));
}

void WebClient::State::Complete(Transfer& t, CURLcode code) {
    WebRequest& r = *t.request;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    std::string error;
    if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        error = "too large";  // a cut-off body is not handed out
    } else {
        r.bytes = std::move(t.received);
        r.text.assign(r.bytes.begin(), r.bytes.end());
        if (code != CURLE_OK)
            error = curl_easy_strerror(code);
        else if (status >= 400)
            error = "HTTP " + std::to_string(status);
    }
    End(t, status, std::move(error));
}

// Moves every transfer on without waiting and finishes the complete ones.
void WebClient::State::Perform() {
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
        if (m->msg != CURLMSG_DONE) continue;
        char* owner = nullptr;
        curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &owner);
        if (owner) Complete(*reinterpret_cast<Transfer*>(owner), m->data.result);
    }
    DropFinished();
}

WebClient::WebClient(Log& log, std::function<double()> realNow)
    : log_(log), realNow_(std::move(realNow)), state_(std::make_unique<State>(log_, records_)) {
    if (!realNow_) {
        log_.Write("web: no real clock given; time-outs will never fire");
        realNow_ = [] { return 0.0; };
    }
    InitCurlOnce();
    state_->multi = curl_multi_init();
    if (!state_->multi) log_.Write("web: curl_multi_init failed; every request will fail");
}

WebClient::~WebClient() {
    for (auto& q : state_->queued) {
        q.request->error = "cancelled";
        q.request->isDone = true;
    }
    for (auto& t : state_->active) {
        state_->Release(*t);
        t->request->error = "cancelled";
        t->request->isDone = true;
    }
    state_->active.clear();
    if (state_->multi) curl_multi_cleanup(state_->multi);
}

size_t WebClient::pending() const {
    return state_->queued.size() + state_->active.size();
}

void WebClient::SetWaitBudget(double wallSeconds) {
    waitBudget_ = (std::isfinite(wallSeconds) && wallSeconds > 0) ? wallSeconds : 0;
}

WebRequestPtr WebClient::Post(const std::string& url, std::string body, WebHeaders headers, size_t maxBytes) {
    return Queue("POST", url, std::move(body), std::move(headers), maxBytes);
}

WebRequestPtr WebClient::Get(const std::string& url, size_t maxBytes) {
    return Queue("GET", url, {}, {}, maxBytes);
}

WebRequestPtr WebClient::Queue(std::string method, const std::string& url, std::string body,
                               WebHeaders headers, size_t maxBytes) {
    auto r = std::make_shared<WebRequest>();
    r->method = method;
    r->url = url;
    r->body = body;
    r->headers = headers;
    r->maxBytes = maxBytes;
    size_t record = static_cast<size_t>(-1);
    if (recording_) {
        records_.push_back({method, url, body, 0});
        record = records_.size() - 1;
    }
    state_->queued.push_back({r, std::move(method), url, std::move(body), std::move(headers), record, realNow_()});
    return r;
}

void WebClient::Poll() {
    State& s = *state_;
    const double now = realNow_();

    std::vector<QueuedRequest> queued;
    queued.swap(s.queued);
    for (auto& q : queued) s.Start(q, networkAvailable_);

    if (!networkAvailable_) {
        for (auto& t : s.active) s.End(*t, 0, "no network");
        s.DropFinished();
        return;
    }
    if (s.active.empty()) return;

    s.Perform();
    // The repeatable mode: wait for the transfers still within their wall budget.
    while (waitBudget_ > 0) {
        double shortest = waitBudget_;
        std::vector<Transfer*> waiting;
        for (auto& t : s.active)
            if (t->wallUsed < waitBudget_) {
                waiting.push_back(t.get());
                shortest = std::min(shortest, waitBudget_ - t->wallUsed);
            }
        if (waiting.empty()) break;
        const auto started = std::chrono::steady_clock::now();
        const int timeoutMs = std::max(1, static_cast<int>(std::ceil(shortest * 1000.0)));
        curl_multi_poll(s.multi, nullptr, 0, timeoutMs, nullptr);
        const double spent =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        for (Transfer* t : waiting) t->wallUsed += spent;
        s.Perform();
    }

    for (auto& t : s.active) {
        const double elapsed = now - t->postedAt;
        if (elapsed >= kTotalTimeout || (!t->connected && elapsed >= kConnectTimeout)) {
            log_.Write("web: " + t->request->method + " " + t->shownUrl + " timed out after " +
                       (t->connected ? "15 s" : "5 s without a connection"));
            s.End(*t, 0, "timeout");
        }
    }
    s.DropFinished();
}

}  // namespace engine
