// The web client against the loopback game server, and picture decoding.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/image/image_decode.h"
#include "platform/web/web_client.h"
#include "support/loopback_server.h"

using namespace engine;
using Mode = LoopbackServer::Mode;

namespace {

// Runs a WebClient against a LoopbackServer on this machine, then feeds picture bytes built in
// memory to DecodePicture. A Post or Get only queues a request; Poll starts it, moves it along and
// reports the outcome, so a test queues, polls and then reads the request object, the client's
// records, the server's list of received requests and the log. The client measures its time-outs
// on an injected clock, a plain number the tests move by hand, while the wait budget and WallSince
// are real time. The picture tests need neither server nor client and build their PNG files byte
// by byte.
const WebHeaders kJsonHeader{{"Content-Type", "application/json"}};

// Puts the three fields in a fixed order: Command("GetUserRank", "7") gives
// {"Command":"GetUserRank","UserFBID":"7","UserData":""}. A caller that wants quotes inside
// userData passes them with their backslashes already in place.
std::string Command(const std::string& command, const std::string& fbid, const std::string& userData = "") {
    // Built by hand so the test does not depend on a JSON writer; userData must need no escaping.
    return R"({"Command":")" + command + R"(","UserFBID":")" + fbid + R"(","UserData":")" + userData +
           R"("})";
}

// Real seconds since t, from the monotonic clock, so a change of the system time cannot skew it.
// It limits how long a test may really take and has no effect on the injected clock.
double WallSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// Counts lines, not occurrences: a line that holds the text twice counts once.
size_t CountLines(const Log& log, const std::string& text) {
    return static_cast<size_t>(
        std::count_if(log.lines().begin(), log.lines().end(),
                      [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

// gtest builds a new fixture for each test, so log, records, server modes and clock start afresh
// and no test depends on another.
class WebClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        log.SetQuiet(true);
        // A fatal failure in SetUp makes gtest skip the test body, so nothing runs against a
        // server that did not start.
        ASSERT_TRUE(server.started());
        // The driver's repeatable mode: each poll waits for the transfers in progress.
        client.SetWaitBudget(1.0);
    }

    // Polls (one frame of the injected clock each) until the request is done, at most `frames` times.
    void PollUntilDone(const WebRequestPtr& r, int frames = 20) {
        // Gives up silently after `frames` polls, so callers check isDone or the outcome
        // themselves. The default of 20 frames moves the clock by a third of a second, far from
        // the 5 and 15 second time-outs, which therefore cannot end a request here.
        for (int i = 0; i < frames && !r->isDone; ++i) {
            client.Poll();
            clock += 1.0 / 60.0;
        }
    }

    // Seconds, moved only by PollUntilDone and by the tests themselves.
    double clock = 0;
    // Declared before the client, which writes to it until it is destroyed.
    Log log;
    LoopbackServer server;  // declared before the client, so it outlives it
    // The lambda reads the member on each call, so assigning to `clock` is all it takes to move
    // the client's time.
    WebClient client{log, [this] { return clock; }};
};

TEST_F(WebClientTest, PostDeliversBodyAndHeadersExactlyAndTheReplyOnALaterPoll) {
    // Non-ASCII text, escaped quotes and more than 1 KiB (where curl would otherwise hold the body
    // back for "Expect: 100-continue"): the body must arrive byte for byte.
    const std::string body =
        Command("SaveUserData", "42",
                "{\\\"UserName\\\":\\\"Zoë ⛹\\\",\\\"Pad\\\":\\\"" + std::string(2000, 'p') + "\\\"}");
    WebHeaders headers{{"Content-Type", "application/json"}, {"X-Hoops-Test", "value with spaces"}};

    auto r = client.Post(server.url() + "save", body, headers);
    EXPECT_FALSE(r->isDone);
    EXPECT_TRUE(server.Requests().empty()) << "nothing goes out before the first poll";

    // One Poll and not PollUntilDone: the budget of 1 s has to be enough for a single call to send
    // the request and take in the reply.
    client.Poll();
    ASSERT_TRUE(r->isDone) << "with a wait budget the reply lands on the poll after the post";
    EXPECT_TRUE(r->Succeeded()) << r->error;
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->text, "OK");
    EXPECT_EQ(std::string(r->bytes.begin(), r->bytes.end()), "OK");

    auto got = server.Requests();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].method, "POST");
    EXPECT_EQ(got[0].path, "/save");
    EXPECT_EQ(got[0].body, body);
    EXPECT_EQ(got[0].command, "SaveUserData");
    // Collects every value sent under the name, so comparing with a list of one also proves that
    // the header was not sent twice. The match is exact, including upper and lower case.
    auto header = [&](const std::string& name) {
        std::vector<std::string> values;
        for (const auto& [n, v] : got[0].headers)
            if (n == name) values.push_back(v);
        return values;
    };
    EXPECT_EQ(header("Content-Type"), std::vector<std::string>{"application/json"});
    EXPECT_EQ(header("X-Hoops-Test"), std::vector<std::string>{"value with spaces"});
    EXPECT_TRUE(header("Expect").empty());
    // The server keeps UserData with one level of JSON escaping removed: each \" in the posted
    // body is a plain quote in the stored profile.
    EXPECT_EQ(server.Profile("42"), "{\"UserName\":\"Zoë ⛹\",\"Pad\":\"" + std::string(2000, 'p') + "\"}");

    // A body is a count of bytes, not a C string: a NUL inside must not cut it short.
    const std::string binary("a\0b\xff", 4);
    // The body is four bytes long because the length is given explicitly; without it the string
    // would end at the NUL after the first letter.
    auto raw = client.Post(server.url(), binary, {});
    PollUntilDone(raw);
    ASSERT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(server.Requests()[1].body, binary);
}

TEST_F(WebClientTest, WithoutWaitBudgetTheReplyArrivesAfterSomePolls) {
    client.SetWaitBudget(0);
    auto r = client.Post(server.url(), Command("GetUserRank", "7"), kJsonHeader);
    // Poll does not wait with a budget of 0, so the loop is limited by real time. The injected
    // clock stands still, which means the client's own time-out cannot end the request; the 10 s
    // limit keeps a failing test from looping forever.
    const auto started = std::chrono::steady_clock::now();
    while (!r->isDone && WallSince(started) < 10.0) {
        client.Poll();
        // A pause of 1 ms lets the transfer progress instead of spinning through polls.
        usleep(1000);
    }
    ASSERT_TRUE(r->isDone);
    EXPECT_TRUE(r->Succeeded()) << r->error;
    EXPECT_EQ(r->text, R"({"Rank":1})");
}

// One server mode with the outcome it must lead to. `error` is compared as a whole, while
// `textContains` is only searched for.
struct ReplyCase {
    Mode mode;
    bool succeeds;
    // Checked for failures too: a request can fail and still carry the status the server sent.
    long status;
    std::string error;
    std::string textContains;  // checked on success
};

TEST_F(WebClientTest, ServerMisbehaviourBecomesTheRightOutcome) {
    // An error status fails the request, but a strange body with status 200 succeeds, because
    // judging the text is left to the caller. Huge fails with status 200, since the status comes
    // ahead of the body that breaks the size cap.
    const std::vector<ReplyCase> cases = {
        {Mode::HttpError, false, 500, "HTTP 500", ""},
        {Mode::ErrorReply, true, 200, "",
         "error"},  // a text for the game's reply check, not a transfer error
        {Mode::EmptyReply, true, 200, "", ""},
        {Mode::Garbage, true, 200, "", "not json"},
        {Mode::Huge, false, 200, "too large", ""},
    };
    for (const auto& c : cases) {
        // Adds the mode number to any failure message in this round; without it the five rounds
        // would look alike.
        SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode));
        server.SetMode(c.mode);
        auto r = client.Post(server.url(), Command("GetUserRank", "7"), kJsonHeader);
        PollUntilDone(r);
        ASSERT_TRUE(r->isDone);
        EXPECT_EQ(r->Succeeded(), c.succeeds);
        EXPECT_EQ(r->error, c.error);
        EXPECT_EQ(r->status, c.status);
        // An empty textContains is found in any text, so this check says nothing about the empty
        // reply, which gets its own check below.
        if (c.succeeds) {
            EXPECT_NE(r->text.find(c.textContains), std::string::npos) << r->text;
        }
        if (c.mode == Mode::EmptyReply) {
            EXPECT_TRUE(r->text.empty());
        }
        if (c.mode == Mode::Huge) {
            EXPECT_TRUE(r->bytes.empty()) << "a cut-off body is not handed out";
        }
    }
}

TEST_F(WebClientTest, SizeCapHoldsExactlyAtTheLimitWithOrWithoutALength) {
    server.SetReplyFor("GetUserRank", std::string(100, 'r'));  // sent with a Content-Length
    // The last argument is the largest body accepted, in bytes: 100 bytes pass a cap of 100 and
    // fail a cap of 99.
    auto atLimit = client.Post(server.url(), Command("GetUserRank", "1"), kJsonHeader, 100);
    auto overLimit = client.Post(server.url(), Command("GetUserRank", "1"), kJsonHeader, 99);
    auto setOnTheField = client.Post(server.url(), Command("GetUserRank", "1"), kJsonHeader);
    setOnTheField->maxBytes = 10;  // allowed until the first poll
    // The three requests are under way together, so this call may finish the others as well;
    // PollUntilDone returns at once for a request that is already done.
    PollUntilDone(atLimit);
    PollUntilDone(overLimit);
    PollUntilDone(setOnTheField);
    EXPECT_TRUE(atLimit->Succeeded()) << atLimit->error;
    EXPECT_EQ(atLimit->text.size(), 100u);
    EXPECT_EQ(overLimit->error, "too large");
    EXPECT_EQ(setOnTheField->error, "too large");

    // A streamed body has no length up front: cut off while it arrives. A cap above its size lets it in.
    server.SetMode(Mode::Huge);
    // No cap is given, so the default applies, and the huge body has to exceed it.
    auto streamedCut = client.Get(server.url());
    // The cap equals the size of the body, as the last check confirms, so the exact limit is
    // tested for a streamed reply too.
    auto streamedWhole = client.Get(server.url(), LoopbackServer::kHugeBytes);
    PollUntilDone(streamedCut);
    PollUntilDone(streamedWhole);
    EXPECT_EQ(streamedCut->error, "too large");
    EXPECT_TRUE(streamedWhole->Succeeded()) << streamedWhole->error;
    EXPECT_EQ(streamedWhole->bytes.size(), LoopbackServer::kHugeBytes);
}

TEST_F(WebClientTest, HangingServerTimesOutAfter15SecondsOfTheRealClockAndCostsOneBudget) {
    // If each poll waited its full 0.2 s, the 900 polls below would take 180 s; the check for less
    // than 5 s rules that out.
    client.SetWaitBudget(0.2);
    server.SetMode(Mode::Hang);
    const auto started = std::chrono::steady_clock::now();
    auto r = client.Post(server.url() + "rank?key=SECRET123", Command("GetUserRank", "7"), kJsonHeader);

    // Frames of 1/60 s up to just before the time-out: still in progress.
    for (clock = 0; clock < 14.99; clock += 1.0 / 60.0) {
        client.Poll();
        ASSERT_FALSE(r->isDone) << "at " << clock << " s: " << r->error;
    }
    // 900 polls cost about one budget of wall time in all, not one per poll and not the time-out.
    EXPECT_LT(WallSince(started), 5.0);

    // Assigned outright, because adding 1/60 over and over does not land exactly on 15.
    clock = 15.0;
    client.Poll();
    ASSERT_TRUE(r->isDone);
    EXPECT_EQ(r->error, "timeout");
    // No reply arrived, so there is no HTTP status to report and the field stays 0.
    EXPECT_EQ(r->status, 0);
    EXPECT_EQ(CountLines(log, "timed out"), 1u);
    // The logged address keeps host, port and path, enough to tell which request timed out, while
    // the query is left out.
    EXPECT_TRUE(log.Contains("http://127.0.0.1:" + std::to_string(server.port()) + "/rank"));
    EXPECT_FALSE(log.Contains("SECRET123")) << "a query string may hold a key";
    ASSERT_EQ(client.Records().size(), 1u);
    EXPECT_EQ(client.Records()[0].url, server.url() + "rank?key=SECRET123")
        << "the record keeps the URL as sent";
    EXPECT_EQ(client.Records()[0].status, 0);
}

TEST_F(WebClientTest, ConnectionThatNeverCompletesTimesOutAfter5Seconds) {
    // A listening socket with a backlog of 0 and one connection already queued: the kernel drops
    // further connection attempts, so a connect neither succeeds nor fails.
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // sin_port is still 0, so the kernel picks a free port. getsockname then writes that port into
    // addr, where the filler connection and the request URL take it from.
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(listener, 0), 0);
    socklen_t len = sizeof addr;
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    int filler = socket(AF_INET, SOCK_STREAM, 0);
    // Nothing accepts this connection, so it stays in the listener's queue and keeps it full.
    ASSERT_EQ(connect(filler, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);

    client.SetWaitBudget(0.2);
    auto r = client.Get("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/");
    // Polls at 0, 0.5 and so on up to 4.5 s, all short of the 5 s limit for connecting. Big steps
    // are enough, as only the clock decides the time-out.
    for (clock = 0; clock < 4.99; clock += 0.5) {
        client.Poll();
        ASSERT_FALSE(r->isDone) << "at " << clock << " s: " << r->error;
    }
    clock = 5.0;
    client.Poll();
    EXPECT_TRUE(r->isDone);
    EXPECT_EQ(r->error, "timeout");
    // The error text is the same as for a server that accepts and then stays silent, so the log
    // line is what shows which of the two limits ran out.
    EXPECT_TRUE(log.Contains("without a connection"));
    // Both sockets have to stay open until the request has timed out: with the listener closed, a
    // connection attempt would be rejected at once instead of hanging.
    close(filler);
    close(listener);
}

TEST_F(WebClientTest, RefusedAddressesFinishOnTheNextPollWithOneLogLineEach) {
    // The test expects one log line for each entry, so a new entry must not share its scheme and
    // host with one already listed; the end of the test shows that such repeats are not logged
    // again.
    const std::vector<std::string> refused = {
        "http://example.com",
        "ftp://127.0.0.1/",
        "file:///etc/passwd",
        "",
        "https//x",
        "http://127.0.0.1@evil.example/",  // the host is evil.example; 127.0.0.1 is a user name
        "http://127.0.0.2/",               // loopback range, but not one of the three names allowed
        "gopher://localhost/",
    };
    std::vector<WebRequestPtr> requests;
    for (const auto& url : refused) requests.push_back(client.Get(url));
    for (size_t i = 0; i < refused.size(); ++i)
        EXPECT_FALSE(requests[i]->isDone) << "inside Get: " << refused[i];

    // A single poll has to finish all of them, as no transfer is needed for a refused address.
    client.Poll();
    for (size_t i = 0; i < refused.size(); ++i) {
        EXPECT_TRUE(requests[i]->isDone) << refused[i];
        EXPECT_EQ(requests[i]->error, "refused") << refused[i];
        // Refused requests are recorded as well, in the order of the calls, so the index i fits
        // both lists.
        EXPECT_EQ(client.Records()[i].status, 0);
    }
    EXPECT_EQ(CountLines(log, "refused"), refused.size()) << testing::PrintToString(log.lines());
    // The space after the host is part of the check: the logged address ends there, without the
    // user name in front of it or the path behind it.
    EXPECT_TRUE(log.Contains("refused a request to http://evil.example "));

    // The same addresses again, one with a key in its query: no new line, and never the key.
    client.Get("http://example.com/path?api_key=SECRET123");
    client.Post("ftp://127.0.0.1/other", "x", {});
    client.Poll();
    EXPECT_EQ(CountLines(log, "refused"), refused.size());
    EXPECT_FALSE(log.Contains("SECRET123"));
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(WebClientTest, LoopbackNamesAndHttpsAreNotRefused) {
    const std::string port = std::to_string(server.port());
    auto byName = client.Get("http://localhost:" + port + "/");
    // Scheme and host are case-insensitive in a URL, so capitals must neither be refused nor fail.
    auto byCaps = client.Get("HTTP://LOCALHOST:" + port + "/");
    PollUntilDone(byName);
    PollUntilDone(byCaps);
    EXPECT_TRUE(byName->Succeeded()) << byName->error;
    EXPECT_TRUE(byCaps->Succeeded()) << byCaps->error;

    // Allowed, though nothing answers them as asked: the server binds 127.0.0.1 only and speaks no TLS.
    for (const std::string& url : {"http://[::1]:" + port + "/", "https://127.0.0.1:" + port + "/"}) {
        auto r = client.Get(url);
        PollUntilDone(r);
        EXPECT_TRUE(r->isDone) << url;
        // The exact error is left open because it depends on how the connection fails; only
        // "refused" would mean that the address rule had turned the request away.
        EXPECT_NE(r->error, "refused") << url;
        EXPECT_FALSE(r->error.empty()) << url;
    }
}

TEST_F(WebClientTest, HeaderWithALineBreakIsNotSent) {
    // CR LF ends a header line, so this value would put a second header, X-Injected, into the
    // request. The request fails as a whole; it is not sent with the header dropped.
    auto r = client.Post(server.url(), "{}", {{"X-Note", "a\r\nX-Injected: 1"}});
    client.Poll();
    EXPECT_TRUE(r->isDone);
    EXPECT_EQ(r->error, "bad header");
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(WebClientTest, NetworkOffFailsInFlightAndNewRequestsUntilItComesBack) {
    client.SetWaitBudget(0.2);
    // Applies to one request only, so those sent later are answered normally without resetting the
    // mode.
    server.SetModeNext(Mode::Hang, 1);
    auto inFlight = client.Post(server.url(), Command("GetUserRank", "7"), kJsonHeader);
    // Gets the first request to the server before the network goes off. Without this poll both
    // requests would still be queued, and the in-flight case would go untested.
    client.Poll();
    ASSERT_FALSE(inFlight->isDone);

    client.SetNetworkAvailable(false);
    auto fresh = client.Post(server.url(), Command("GetUserRank", "7"), kJsonHeader);
    EXPECT_FALSE(inFlight->isDone) << "reported on the next poll, not inside the switch";
    EXPECT_FALSE(fresh->isDone);
    // One poll reports the request that was being transferred and the one that never started, both
    // with the same error.
    client.Poll();
    EXPECT_EQ(inFlight->error, "no network");
    EXPECT_EQ(fresh->error, "no network");
    auto whileOff = client.Get(server.url());
    client.Poll();
    EXPECT_EQ(whileOff->error, "no network");
    EXPECT_EQ(server.Requests().size(), 1u) << "only the hanging one ever reached the server";

    client.SetNetworkAvailable(true);
    auto again = client.Post(server.url(), Command("GetUserRank", "7"), kJsonHeader);
    PollUntilDone(again);
    EXPECT_TRUE(again->Succeeded()) << again->error;
}

TEST_F(WebClientTest, RecordsFollowPostOrderAndGetTheirStatusWhenTheyFinish) {
    client.SetWaitBudget(0.2);
    server.SetModeNext(Mode::Hang, 1);
    auto slow = client.Post(server.url() + "?a=1", Command("GetRandomUser", "0"), kJsonHeader);
    client.Poll();  // the hanging one reaches the server first
    // Bound to the command, so the picture request and the others sent in the same poll do not get
    // the error status.
    server.SetModeFor("Leaderboard", Mode::HttpError);
    auto failed = client.Post(server.url(), Command("Leaderboard", ""), kJsonHeader);
    auto fine = client.Get(server.url() + "pic");
    auto refused = client.Get("http://example.com/x");
    client.Poll();
    ASSERT_TRUE(fine->isDone);
    ASSERT_FALSE(slow->isDone);

    // Kept by reference and read again after the server has stopped, when the first record must
    // show its final status.
    const auto& rec = client.Records();
    ASSERT_EQ(rec.size(), 4u);
    EXPECT_EQ(rec[0].method, "POST");
    EXPECT_EQ(rec[0].url, server.url() + "?a=1");
    EXPECT_EQ(rec[0].body, Command("GetRandomUser", "0"));
    EXPECT_EQ(rec[0].status, 0) << "not finished yet";
    // Records keep the order of the calls, not of completion: the hanging request stays first
    // although the others finish before it. A reply with an error status leaves that status in the
    // record, while the refused address stays at 0.
    EXPECT_EQ(rec[1].status, 500);
    EXPECT_EQ(rec[2].method, "GET");
    EXPECT_EQ(rec[2].body, "");
    EXPECT_EQ(rec[2].status, 200);
    EXPECT_EQ(rec[3].url, "http://example.com/x");
    EXPECT_EQ(rec[3].status, 0);

    server.Stop();  // answers the hanging request
    PollUntilDone(slow);
    // Compared with the request and not with a fixed number, so the test does not depend on what
    // the stopping server answers.
    EXPECT_EQ(rec[0].status, slow->status);
}

// Recording off (a game in a window): requests still run and finish; nothing is kept; a request
// that started while recording keeps its record and gets its status.
TEST_F(WebClientTest, WithRecordingOffRequestsRunAndLeaveNoRecord) {
    client.SetWaitBudget(0.2);
    auto first = client.Get(server.url() + "pic");
    // No poll has run yet, so what decides is whether recording was on when Get was called, not
    // when the transfer starts or ends.
    client.SetRecording(false);
    auto second = client.Get(server.url() + "pic");
    auto refused = client.Get("http://example.com/x");
    PollUntilDone(first);
    PollUntilDone(second);
    PollUntilDone(refused);
    EXPECT_EQ(second->status, 200);
    // The one record belongs to `first`; the later success and the refused address both left
    // nothing.
    ASSERT_EQ(client.Records().size(), 1u);
    EXPECT_EQ(client.Records()[0].status, 200);
}

TEST_F(WebClientTest, DestroyingTheClientFinishesWhatIsLeft) {
    server.SetMode(Mode::Hang);
    // Held outside the inner scope so that the outcome can be read after the client is gone.
    WebRequestPtr started, queued;
    {
        WebClient other(log, [this] { return clock; });
        other.SetWaitBudget(0.1);
        started = other.Post(server.url(), "{}", kJsonHeader);
        // Puts the first request into transfer. The second is queued after this only poll and
        // never starts, so the destructor meets one request in each state.
        other.Poll();
        queued = other.Get(server.url());
        EXPECT_EQ(other.pending(), 2u);
    }
    // No poll follows the end of the scope, so the destructor itself must have set these results.
    EXPECT_EQ(started->error, "cancelled");
    EXPECT_EQ(queued->error, "cancelled");
    EXPECT_TRUE(started->isDone && queued->isDone) << "a routine waiting on them must not wait forever";
}

// The loopback server's own answers, as the game's tests rely on them.
TEST_F(WebClientTest, LoopbackServerAnswersTheGameCommands) {
    const std::string profile = R"({"UserName":"Ann","UserFBID":"11","Points":30})";
    // Sends a body, polls until the reply is in and returns its text. It uses EXPECT because
    // gtest's ASSERT macros can only be used in functions that return void.
    auto post = [&](const std::string& body) {
        auto r = client.Post(server.url(), body, kJsonHeader);
        PollUntilDone(r);
        EXPECT_TRUE(r->Succeeded()) << r->error;
        return r->text;
    };
    // GetUserData stores an unknown player's posted profile and sends it back; later it sends the stored one.
    EXPECT_EQ(post(R"({"Command":"GetUserData","UserFBID":"11","UserData":")" +
                   std::string(R"({\"UserName\":\"Ann\",\"UserFBID\":\"11\",\"Points\":30})") + "\"}"),
              profile);
    // Player 11 is known by now, so the posted {} neither replaces the stored profile nor comes
    // back.
    EXPECT_EQ(post(Command("GetUserData", "11", "{}")), profile);
    server.SetProfile("22", R"({"UserName":"Bob","UserFBID":"22","Points":50})");
    EXPECT_EQ(post(Command("SaveUserData", "33", "{\\\"UserName\\\":\\\"Cy\\\",\\\"Points\\\":40}")), "OK");
    EXPECT_EQ(server.Profile("33"), R"({"UserName":"Cy","Points":40})");

    server.SetRank("11", 7);
    EXPECT_EQ(post(Command("GetUserRank", "11")), R"({"Rank":7})");
    // Player 99 has no rank set, and the reply falls back to 1.
    EXPECT_EQ(post(Command("GetUserRank", "99")), R"({"Rank":1})");

    // Players 11, 22 and 33 are stored at this point. The reply is not the asking player and
    // carries name and id without the points.
    EXPECT_EQ(post(Command("GetRandomUser", "11")), R"({"UserName":"Bob","UserFBID":"22"})");
    // A user set here takes the place of the stored players; the first and third values appear in
    // the reply as name and id.
    server.SetRandomUser({"Rival", "", "5"});
    EXPECT_EQ(post(Command("GetRandomUser", "11")), R"({"UserName":"Rival","UserFBID":"5"})");

    // Sorted by falling points, 50, 40, 30, with the points sent as strings. The profile saved for
    // Cy has no UserFBID field, so the 33 comes from the id it was saved under.
    EXPECT_EQ(post(Command("Leaderboard", "")), R"([{"UserName":"Bob","Points":"50","UserFBID":"22"},)"
                                                R"({"UserName":"Cy","Points":"40","UserFBID":"33"},)"
                                                R"({"UserName":"Ann","Points":"30","UserFBID":"11"}])");
    // An empty list that was set explicitly counts as a leaderboard, so the stored players no
    // longer show up.
    server.SetLeaderboard({});
    EXPECT_EQ(post(Command("Leaderboard", "")), "[]");

    // The reply is a normal one with the text "error": the helper also checks that the transfer
    // itself succeeded.
    EXPECT_EQ(post(Command("NoSuchCommand", "11")), "error");
    EXPECT_EQ(post("not json"), "error");

    // Overrides: a count beats the per-command mode, which beats the general one.
    server.SetModeFor("GetUserRank", Mode::EmptyReply);
    server.SetModeNext(Mode::ErrorReply, 1);
    // This post uses up the count of one. The next post of the same command falls back to its
    // EmptyReply mode, and SaveUserData, which has no mode of its own, is answered normally.
    EXPECT_NE(post(Command("GetUserRank", "11")).find("error"), std::string::npos);
    EXPECT_EQ(post(Command("GetUserRank", "11")), "");
    EXPECT_EQ(post(Command("SaveUserData", "11", "{}")), "OK");

    const auto got = server.Requests();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.front().command, "GetUserData");
    EXPECT_EQ(got.front().fbid, "11");
    // The recorded userData is already unescaped, unlike the body it arrived in.
    EXPECT_EQ(got.front().userData, R"({"UserName":"Ann","UserFBID":"11","Points":30})");
}

TEST(WebLoopbackServer, StopReturnsPromptlyWhileARequestHangs) {
    Log log;
    log.SetQuiet(true);
    double clock = 0;
    LoopbackServer server;
    server.SetMode(Mode::Hang);
    WebClient client(log, [&] { return clock; });
    client.SetWaitBudget(0.2);
    auto r = client.Get(server.url());
    client.Poll();
    // Makes sure a request is really hanging when Stop is called; otherwise a quick return would
    // prove nothing.
    ASSERT_EQ(server.Requests().size(), 1u);
    const auto started = std::chrono::steady_clock::now();
    server.Stop();
    EXPECT_LT(WallSince(started), 3.0);
}

TEST(WebLoopbackServer, ParsesModeNames) {
    // HttpError is accepted both in lower case with a dash and as the enumerator is spelled. A
    // name that fits nothing gives an empty result, not a default mode.
    EXPECT_EQ(LoopbackServer::ParseMode("hang"), Mode::Hang);
    EXPECT_EQ(LoopbackServer::ParseMode("http-error"), Mode::HttpError);
    EXPECT_EQ(LoopbackServer::ParseMode("HttpError"), Mode::HttpError);
    EXPECT_EQ(LoopbackServer::ParseMode("ErrorReply"), Mode::ErrorReply);
    EXPECT_EQ(LoopbackServer::ParseMode("empty"), Mode::EmptyReply);
    EXPECT_FALSE(LoopbackServer::ParseMode("sometimes").has_value());
}

// ---- Picture decoding ----

// A minimal PNG writer (stored deflate blocks, no compression), so the decoder is checked against
// bytes this test controls. `width`/`height` go into the header as given; `rgba` may be left empty to
// produce a header-only file.
uint32_t Crc32(const uint8_t* p, size_t n, uint32_t crc = 0) {
    // A CRC-32 starts from all ones and is inverted at the end. With both inversions done in here,
    // an earlier result can be passed as `crc` to carry on over more bytes, and the default of 0
    // starts a new sum.
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        // Subtracting the low bit from 0 gives all ones if it is set and 0 if not, so the constant
        // is mixed in exactly when a 1 is shifted out, without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Highest byte first, the order PNG uses for its numbers: 0x01020304 is appended as 01 02 03 04.
void PutBe32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

// The length counts the data alone, while the CRC covers type and data, which is why the two are
// joined before the sum is taken. `type` must have at least four characters.
void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    PutBe32(out, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    PutBe32(out, Crc32(typed.data(), typed.size()));
}

// A non-empty `rgba` must hold width * height * 4 bytes, because the rows are copied out by
// offset. An empty one leaves out IDAT, so a header can claim 100000x100000 without any pixels
// being made.
std::vector<uint8_t> MakePng(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> ihdr;
    PutBe32(ihdr, width);
    PutBe32(ihdr, height);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
    PutChunk(out, "IHDR", ihdr);
    if (!rgba.empty()) {
        // What PNG compresses is each row with a filter byte in front: a 2x2 picture gives 2 * (1
        // + 8) = 18 bytes.
        std::vector<uint8_t> raw;
        for (uint32_t y = 0; y < height; ++y) {
            raw.push_back(0);  // filter: none
            raw.insert(raw.end(), rgba.begin() + y * width * 4, rgba.begin() + (y + 1) * width * 4);
        }
        // IDAT holds a zlib stream: this two-byte header, the deflate blocks and a checksum.
        std::vector<uint8_t> z = {0x78, 0x01};
        for (size_t pos = 0; pos < raw.size() || pos == 0;) {
            // A stored block gives its length in 16 bits, so longer data is split: 65536 bytes
            // become one block of 65535 and one of 1.
            const size_t n = std::min<size_t>(65535, raw.size() - pos);
            const bool last = pos + n == raw.size();
            // The low bit marks the last block, and the zero bits after it say that the block is
            // stored uncompressed.
            z.push_back(last ? 1 : 0);
            // The length goes low byte first, followed by its complement as a check: 18 is written
            // as 12 00 ED FF in hexadecimal.
            z.insert(z.end(), {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8),
                               static_cast<uint8_t>(~n), static_cast<uint8_t>(~n >> 8)});
            z.insert(z.end(), raw.begin() + static_cast<long>(pos), raw.begin() + static_cast<long>(pos + n));
            pos += n;
            if (last) break;
        }
        // Adler-32 over the uncompressed bytes, filter bytes included, which zlib expects after
        // the last block. It starts at a = 1, b = 0, so a single byte of value 1 would give a = 2,
        // b = 2.
        uint32_t a = 1, b = 0;
        for (uint8_t c : raw) {
            a = (a + c) % 65521;
            b = (b + a) % 65521;
        }
        PutBe32(z, (b << 16) | a);
        PutChunk(out, "IDAT", z);
    }
    PutChunk(out, "IEND", {});
    return out;
}

TEST(WebPicture, DecodesAPngToRgbaRowsTopFirst) {
    // Top row: opaque red, half-transparent green; bottom row: blue, transparent white.
    const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 255, 255, 255, 0};
    std::string error;
    auto tex = DecodePicture(MakePng(2, 2, rgba), "avatar", &error);
    ASSERT_TRUE(tex.has_value()) << error;
    EXPECT_EQ((*tex)->name, "avatar");
    EXPECT_EQ((*tex)->width, 2);
    EXPECT_EQ((*tex)->height, 2);
    // Every byte must match: colour under an alpha of 0 or 128 comes through unchanged and is not
    // multiplied by the alpha.
    EXPECT_EQ((*tex)->rgba, rgba);
}

TEST(WebPicture, DecodesAJpegAndExpandsItToRgba) {
    std::vector<uint8_t> rgb;
    for (int i = 0; i < 16 * 8; ++i) rgb.insert(rgb.end(), {200, 40, 40});
    std::vector<uint8_t> jpeg;
    // stb hands over the file in pieces, so each call appends. The lambda captures nothing, as it
    // has to convert to a plain function pointer; the vector reaches it through ctx.
    auto sink = [](void* ctx, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(ctx);
        out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    };
    ASSERT_TRUE(stbi_write_jpg_to_func(sink, &jpeg, 16, 8, 3, rgb.data(), 95));
    ASSERT_GE(jpeg.size(), 3u);
    ASSERT_EQ(jpeg[0], 0xff);

    std::string error;
    auto tex = DecodePicture(jpeg, "jpeg", &error);
    ASSERT_TRUE(tex.has_value()) << error;
    EXPECT_EQ((*tex)->width, 16);
    EXPECT_EQ((*tex)->height, 8);
    ASSERT_EQ((*tex)->rgba.size(), 16u * 8u * 4u);
    // JPEG is lossy, so colours are compared with a tolerance of 8 even though the picture is one
    // flat colour.
    EXPECT_NEAR((*tex)->rgba[0], 200, 8);
    EXPECT_NEAR((*tex)->rgba[1], 40, 8);
    // JPEG has no alpha channel, so the decoder has to fill in opaque.
    EXPECT_EQ((*tex)->rgba[3], 255);
}

TEST(WebPicture, SizeLimitIsReadFromTheHeaderBeforeDecoding) {
    std::string error;
    // Header-only files: refused by size alone, which proves the pixels were never needed.
    for (auto [w, h] : {std::array<uint32_t, 2>{1025, 1}, {1, 1025}, {4096, 4096}}) {
        // Without this, the text from the round before could satisfy the check on the message.
        error.clear();
        EXPECT_FALSE(DecodePicture(MakePng(w, h, {}), "big", &error).has_value()) << w << "x" << h;
        EXPECT_NE(error.find("larger than 1024x1024"), std::string::npos) << error;
    }
    // As RGBA this would be 40,000,000,000 bytes, more than 32 bits can count, so the refusal must
    // not depend on a 32-bit product.
    EXPECT_FALSE(DecodePicture(MakePng(100000, 100000, {}), "huge", &error).has_value());
    // Exactly at the limit is fine.
    const std::vector<uint8_t> row(1024 * 4, 7);
    auto tex = DecodePicture(MakePng(1024, 1, row), "wide", &error);
    ASSERT_TRUE(tex.has_value()) << error;
    EXPECT_EQ((*tex)->width, 1024);
}

TEST(WebPicture, AnythingButAWholePngOrJpegIsRefused) {
    auto bytes = [](std::string s) { return std::vector<uint8_t>(s.begin(), s.end()); };
    auto png = MakePng(2, 2, std::vector<uint8_t>(16, 9));
    // Cutting 20 bytes off the PNG removes the 12-byte IEND chunk, the 4-byte CRC of IDAT and the
    // last 4 bytes of the IDAT data, so signature and header are still intact.
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"empty", {}},
        {"text", bytes("<html>not found</html>")},
        {"gif (stb could decode it; we do not ask it to)", bytes("GIF89a\x01\x00\x01\x00\x80\x00\x00")},
        {"bmp", bytes("BM\x3a\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00")},
        {"png signature only", std::vector<uint8_t>(png.begin(), png.begin() + 8)},
        {"png cut in its data", std::vector<uint8_t>(png.begin(), png.end() - 20)},
        {"jpeg magic then garbage", {0xff, 0xd8, 0xff, 0xe0, 1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const auto& [what, data] : cases) {
        std::string error;
        EXPECT_FALSE(DecodePicture(data, "x", &error).has_value()) << what;
        EXPECT_FALSE(error.empty()) << what;
    }
    std::string error;
    // The result is ignored, as the loop has already shown the refusal; here the wording tells the
    // two stages apart. Bytes that start like neither format get the fixed message, while a JPEG
    // start followed by garbage fails later with another one.
    DecodePicture(bytes("GIF89a\x01\x00\x01\x00\x80\x00\x00"), "x", &error);
    EXPECT_EQ(error, "not a PNG or JPEG picture");
    DecodePicture({0xff, 0xd8, 0xff, 0xe0, 1, 2, 3, 4, 5, 6, 7, 8}, "x", &error);
    EXPECT_NE(error, "not a PNG or JPEG picture") << "JPEG magic passes the first check";
    EXPECT_FALSE(DecodePicture({}, "x", nullptr).has_value()) << "the error text is optional";
}

}  // namespace
