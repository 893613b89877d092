/*
 * Checks the phone HTTP server from the outside by sending raw bytes over loopback and comparing
 * each answer byte for byte with responses built here. The fixture starts a PhoneStream on
 * loopback in SetUp and splits its URL into the address and token that every test uses. Each call
 * to exchange opens a new connection, sends the pieces, can half-close the connection, and
 * collects everything until the server closes it. The tests cover routing, stray bytes, partial
 * and slow requests, floods of idle connections, the pending-connection cap, turning a stream
 * request into a listening phone, the client cap, and curl as a real outside client.
 */
#include "phone/PhonePlayerPage.h"
#include "phone/PhoneServer.h"
#include "support/PhoneTestClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sys/socket.h>

using namespace tn;
using namespace tn::test;

namespace
{

// Error answers have an empty body and close the connection, so the whole response is a fixed
// string that EXPECT_EQ can compare exactly.
const std::string notAllowed = "HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
const std::string notFound = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

// Content-Length is page.size(), the number of bytes in the page, which PageLengthCountsUTF8Bytes
// checks against the character count.
std::string pageAnswer()
{
    const auto page = getPlayerPage();
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\nContent-Length: "
           + std::to_string (page.size()) + "\r\nConnection: close\r\n\r\n" + std::string (page);
}

// The redirect only adds a trailing slash: for token "abc", Location is "/abc/", and any query in
// the request is dropped.
std::string redirectAnswer (const std::string& token)
{
    return "HTTP/1.1 302 Found\r\nLocation: /" + token + "/\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

struct PhoneHttp : public ::testing::Test
{
    void SetUp() override
    {
        // An ASSERT in SetUp ends the test before address and token are used while they are still
        // unset.
        ASSERT_TRUE (startOnLoopback (stream));
        // The address is created here, in SetUp, because it can only be parsed once the started
        // server has a URL.
        address = std::make_unique<StreamAddress> (stream.getURL());
        token = address->token.toStdString();
    }

    /** Sends the request in pieces (with a pause between them) and returns all that comes back. */
    std::string exchange (const std::vector<std::string>& pieces, int pauseMs = 0, bool halfClose = false)
    {
        // A new connection is needed for each exchange because every expected answer carries
        // Connection: close.
        RawClient client;

        // A failed connect returns a marker string instead of stopping the test, so it shows up as
        // an ordinary mismatch for that case and the loop goes on.
        if (! client.connect (*address))
            return "(no connection)";

        for (auto& piece : pieces)
        {
            client.send (piece);
            // The pause also follows the last piece; with the default of 0 the sleep returns at
            // once.
            std::this_thread::sleep_for (std::chrono::milliseconds (pauseMs));
        }

        // Closing only the write side tells the server that no more bytes are coming, while the
        // answer can still be read. This is how a request without its blank line is judged before
        // the server's time-out.
        if (halfClose)
            ::shutdown (client.socket.getRawSocketHandle(), SHUT_WR);

        return client.readUntilClosed();
    }

    PhoneStream stream;
    std::unique_ptr<StreamAddress> address;
    std::string token;
};

// Replaces every "TOKEN" (5 characters) with the live token, because the token is only known after
// the server has started.
std::string replaceToken (std::string text, const std::string& token)
{
    for (size_t p; (p = text.find ("TOKEN")) != std::string::npos;)
        text.replace (p, 5, token);

    return text;
}

/** The first line of an answer, or "(nothing)", for failure messages that stay short. */
std::string statusLine (const std::string& answer)
{
    return answer.empty() ? "(nothing)" : answer.substr (0, answer.find ("\r\n"));
}

// Each char is cast to unsigned char first, because std::toupper is undefined for negative values
// other than EOF.
std::string upper (std::string text)
{
    for (auto& c : text)
        c = (char) std::toupper ((unsigned char) c);

    return text;
}

} // namespace

TEST_F (PhoneHttp, AnswersByteForByte)
{
    const auto page = pageAnswer();
    const auto redirect = redirectAnswer (token);

    // Reading the table: the bare token redirects with or without a query; the token with a slash
    // gives the page over HTTP/1.1, HTTP/1.0 or with no version at all; HEAD, POST, a lowercase
    // method, a line with no path or no space, an empty line, and a fifteen-byte binary line
    // (given an explicit length so its zero byte is kept) all get 405; every other path, including
    // a doubled space, traversal, encoded dots, non-ASCII bytes and an absolute URI, gets 404.
    const struct { std::string request; std::string answer; } cases[] = {
        { "GET /TOKEN HTTP/1.1\r\nHost: phone\r\n\r\n", redirect },
        { "GET /TOKEN?x=1 HTTP/1.1\r\n\r\n", redirect },
        { "GET /TOKEN/ HTTP/1.1\r\nHost: phone\r\nUser-Agent: test\r\n\r\n", page },
        { "GET /TOKEN/?x=1 HTTP/1.1\r\n\r\n", page },
        { "GET /TOKEN/ HTTP/1.0\r\n\r\n", page },
        { "GET /TOKEN/\r\n\r\n", page },
        { "HEAD /TOKEN/ HTTP/1.1\r\n\r\n", notAllowed },
        { "POST /TOKEN/stream HTTP/1.1\r\nContent-Length: 0\r\n\r\n", notAllowed },
        { "get /TOKEN/ HTTP/1.1\r\n\r\n", notAllowed },
        { "GET\r\n\r\n", notAllowed },
        { "GET/TOKEN/ HTTP/1.1\r\n\r\n", notAllowed },
        { "\r\n\r\n", notAllowed },
        { std::string ("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\r\n\r\n", 15), notAllowed },
        { "GET  /TOKEN/ HTTP/1.1\r\n\r\n", notFound },
        { "GET /TOKEN// HTTP/1.1\r\n\r\n", notFound },
        { "GET /TOKEN/stream/ HTTP/1.1\r\n\r\n", notFound },
        { "GET /TOKEN/../TOKEN/ HTTP/1.1\r\n\r\n", notFound },
        { "GET /TOKEN/../../etc/passwd HTTP/1.1\r\n\r\n", notFound },
        { "GET /TOKEN/%2e%2e/ HTTP/1.1\r\n\r\n", notFound },
        { "GET /TOKEN/page\xc3\xa9 HTTP/1.1\r\n\r\n", notFound },
        { "GET / HTTP/1.1\r\n\r\n", notFound },
        { "GET /stream HTTP/1.1\r\n\r\n", notFound },
        { "GET http://host/TOKEN/ HTTP/1.1\r\n\r\n", notFound },
        { "GET /TOKENx/ HTTP/1.1\r\n\r\n", notFound },
        { "GET /favicon.ico HTTP/1.1\r\n\r\n", notFound },
    };

    for (auto& c : cases)
    {
        const auto request = replaceToken (c.request, token);
        // The rewritten request is printed with a failure so it is clear which case broke.
        EXPECT_EQ (exchange ({ request }), c.answer) << request;
    }

    // A token that differs only in letter case must not match.
    EXPECT_EQ (exchange ({ "GET /" + upper (token) + "/ HTTP/1.1\r\n\r\n" }), notFound)
        << "the token is compared case-sensitively";
}

TEST_F (PhoneHttp, PathBytesOutsidePrintableAsciiAreNotFound)
{
    using namespace std::string_literals;

    // Bytes a browser would have percent-encoded: none of them may turn into a path the server
    // knows, nor cut the path short.
    const std::string cases[] = {
        "GET /TOKEN/\x00junk HTTP/1.1\r\n\r\n"s,
        "GET /TOKEN/stream\x01 HTTP/1.1\r\n\r\n",
        "GET /TOKEN/\x7f HTTP/1.1\r\n\r\n",
        "GET /TOKEN/\xff HTTP/1.1\r\n\r\n",
        "GET /TOKEN\t/ HTTP/1.1\r\n\r\n",
        "GET /TOKEN/\x1b[2J HTTP/1.1\r\n\r\n",
        "GET /TOKEN/\rstream HTTP/1.1\r\n\r\n",
        "GET /TOKEN/?x=\x01 HTTP/1.1\r\n\r\n",
        "GET /TOKEN/stream?\x80 HTTP/1.1\r\n\r\n",
    };

    // Only the first case uses the s suffix, which keeps the bytes after its zero byte; the others
    // convert as C strings, which loses nothing because none of them holds a zero byte.
    for (auto& c : cases)
    {
        const auto request = replaceToken (c, token);
        const auto answer = exchange ({ request });
        // The request is printed in hex because its control bytes would garble the failure
        // message.
        EXPECT_TRUE (answer == notFound) << juce::String::toHexString (request.data(), (int) request.size())
                                         << "\nanswered " << statusLine (answer);
    }

    // Cases such as "stream\x01" and "stream?\x80" must not be taken as stream requests, so no
    // listening client may have been registered.
    EXPECT_EQ (stream.getClientCount(), 0) << "no stream request became a phone";

    // Bytes outside the request line are not looked at.
    EXPECT_EQ (exchange ({ "GET /" + token + "/ HTTP/1.1\r\nX-Junk: \x01\xff\r\n\r\n" }), pageAnswer());
}

TEST_F (PhoneHttp, PartialSlowAndOversizedRequests)
{
    const auto page = pageAnswer();

    // A request in three segments is gathered until the blank line.
    EXPECT_EQ (exchange ({ "GET /" + token, "/ HTTP/1.1\r\nHo", "st: phone\r\n\r\n" }, 150), page);

    // Without the blank line the request is judged by what came before the peer stopped sending...
    EXPECT_EQ (exchange ({ "GET /" + token + "/ HTTP/1.1\r\nHost: pho" }, 0, true), page);
    // A request line that stops partway through the version still gets the page, because the path
    // alone decides the answer.
    EXPECT_EQ (exchange ({ "GET /" + token + "/ HT" }, 0, true), page);
    // Three bytes that can only start a method other than GET are already enough for a 405.
    EXPECT_EQ (exchange ({ "POS" }, 0, true), notAllowed);

    // ...or before the time-out.
    EXPECT_EQ (exchange ({ "GET /" + token + " HTTP/1.1\r\n" }), redirectAnswer (token));

    // A peer that closes before sending anything gets no answer.
    EXPECT_EQ (exchange ({}, 0, true), "");

    // A request longer than 4095 bytes is judged by its start; the server goes on answering.
    const auto longRequest = "GET /" + token + "/?" + std::string (20000, 'a') + " HTTP/1.1\r\n\r\n";
    {
        // This uses a raw client directly instead of exchange so that a partial answer can be
        // accepted.
        RawClient client;
        ASSERT_TRUE (client.connect (*address));
        client.send (longRequest);
        const auto answer = client.readUntilClosed();
        // The check accepts no answer at all or any leading part of the page. For example, the
        // first 100 bytes of pageAnswer() would pass, but a 404 would not.
        EXPECT_TRUE (answer.empty() || page.compare (0, answer.size(), answer) == 0);
    }

    // A normal request right afterwards shows that the server is still serving after the oversized
    // one.
    EXPECT_EQ (exchange ({ "GET /" + token + "/ HTTP/1.1\r\n\r\n" }), page);
}

namespace
{

/** Connections that never send a byte. Each one the server closes is opened again at once when
    `reconnect` is set, as a misbehaving device on the network would. */
class IdleConnections
{
public:
    // The vector starts with count null pointers, and each one is replaced by a connected socket.
    // opened counts only the connects that succeeded within the 2000 ms limit.
    IdleConnections (const StreamAddress& a, int count, bool reconnect)
        : address (a), sockets ((size_t) count)
    {
        for (auto& socket : sockets)
            opened += open (socket) ? 1 : 0;

        // The thread starts only after every socket has been created, so keepOpen never sees a
        // null pointer.
        if (reconnect)
            thread = std::thread ([this] { keepOpen(); });
    }

    // stopping is set before the join so the loop in keepOpen ends; after that no other thread
    // touches the sockets while they are destroyed.
    ~IdleConnections()
    {
        stopping = true;

        if (thread.joinable())
            thread.join();
    }

    /** How many of the first connections were opened. */
    int getOpened() const { return opened; }

    int getReopened() const { return reopened.load(); }

private:
    // Assigning a new socket destroys the old one, which closes the connection the server had
    // dropped.
    bool open (std::unique_ptr<juce::StreamingSocket>& socket)
    {
        socket = std::make_unique<juce::StreamingSocket>();
        return socket->connect (address.host, address.port, 2000);
    }

    void keepOpen()
    {
        while (! stopping)
        {
            for (auto& socket : sockets)
            {
                // Readable means the server closed it (or it failed); either way, open a new one.
                if (socket->waitUntilReady (true, 0) != 0)
                {
                    open (socket);
                    // reopened goes up on every attempt, including ones whose connect failed.
                    ++reopened;
                }
            }

            // The 1 ms sleep keeps the polling loop from using a whole core while the test thread
            // needs the server to respond quickly.
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    }

    // The address is stored by value, so the object does not depend on the lifetime of the
    // caller's StreamAddress.
    const StreamAddress address;
    std::vector<std::unique_ptr<juce::StreamingSocket>> sockets;
    // opened is a plain int because it is only written in the constructor, before the thread
    // starts.
    int opened = 0;
    // stopping and reopened are atomic because the test thread and the reconnect thread both use
    // them.
    std::atomic<bool> stopping { false };
    std::atomic<int> reopened { 0 };
    std::thread thread;
};

} // namespace

TEST_F (PhoneHttp, APhoneGetsItsPageWhileManyIdleConnectionsAreOpen)
{
    // The first pass checks connections that stay idle; the second checks connections that are
    // constantly dropped and reopened.
    for (const auto reconnect : { false, true })
    {
        IdleConnections idle (*address, 250, reconnect);
        ASSERT_EQ (idle.getOpened(), 250);

        // Reconnecting ones are closed and opened again over and over while the phone asks.
        if (reconnect)
        {
            // Waiting for 250 reopenings makes sure the churn is already going when the phone
            // connects.
            ASSERT_TRUE (waitFor ([&] { return idle.getReopened() >= 250; }));
        }

        const auto before = juce::Time::getMillisecondCounter();
        RawClient phone;
        ASSERT_TRUE (phone.connect (*address));
        phone.send ("GET /" + token + "/ HTTP/1.1\r\nHost: phone\r\n\r\n");
        const auto answer = phone.readUntilClosed (3000);
        const auto took = juce::Time::getMillisecondCounter() - before;

        EXPECT_TRUE (answer == pageAnswer()) << "reconnecting: " << reconnect << ", answered " << statusLine (answer);
        // Finishing in less than one request time-out shows that the phone was not left queued
        // behind an idle connection waiting out its deadline.
        EXPECT_LT (took, (juce::uint32) PhoneStream::Server::requestTimeoutMs)
            << "answered before an idle connection's deadline could pass; reconnecting: " << reconnect;

    }
}

TEST_F (PhoneHttp, TheOldestWaitingConnectionIsDroppedFirst)
{
    // Without its blank line this request would be answered at its deadline, 2 s from now.
    RawClient oldest;
    ASSERT_TRUE (oldest.connect (*address));
    oldest.send ("GET /" + token + "/ HTTP/1.1\r\n");
    // The 100 ms pause makes this connection clearly older than all the ones opened next.
    std::this_thread::sleep_for (std::chrono::milliseconds (100));

    std::vector<std::unique_ptr<RawClient>> others;

    // Together with the oldest connection, this opens one more connection than
    // maxPendingConnections allows.
    for (int i = 0; i < PhoneStream::Server::maxPendingConnections; ++i)
    {
        others.push_back (std::make_unique<RawClient>());
        ASSERT_TRUE (others.back()->connect (*address)) << i;
    }

    // One too many: the oldest is closed without an answer, long before its deadline...
    const auto before = juce::Time::getMillisecondCounter();
    EXPECT_EQ (statusLine (oldest.readUntilClosed (3000)), "(nothing)");
    // Being dropped in under half the time-out shows that the connection was evicted, not timed
    // out.
    EXPECT_LT (juce::Time::getMillisecondCounter() - before, (juce::uint32) PhoneStream::Server::requestTimeoutMs / 2);

    // ...the next oldest still waits, and the newest is served.
    EXPECT_EQ (others.front()->socket.waitUntilReady (true, 0), 0);
    others.back()->send ("GET /" + token + "/ HTTP/1.1\r\n\r\n");
    const auto answer = others.back()->readUntilClosed();
    EXPECT_TRUE (answer == pageAnswer()) << "answered " << statusLine (answer);
}

TEST_F (PhoneHttp, PageLengthCountsUTF8Bytes)
{
    const auto page = getPlayerPage();
    const auto text = juce::String::fromUTF8 (page.data(), (int) page.size());

    // If the UTF-8 byte count is larger than the character count, a Content-Length based on
    // characters would be too short.
    EXPECT_GT (page.size(), (size_t) text.length()) << "the page holds characters outside ASCII";
    EXPECT_TRUE (text.contains (juce::CharPointer_UTF8 ("Connecting\xe2\x80\xa6")));

    const auto answer = exchange ({ "GET /" + token + "/ HTTP/1.1\r\n\r\n" });
    const auto headerEnd = answer.find ("\r\n\r\n");
    ASSERT_NE (headerEnd, std::string::npos);
    // The header must state the byte count, and the body after the blank line must be exactly the
    // page bytes.
    EXPECT_NE (answer.find ("Content-Length: " + std::to_string (page.size()) + "\r\n"), std::string::npos);
    EXPECT_EQ (answer.substr (headerEnd + 4), std::string (page));
}

TEST_F (PhoneHttp, StreamRequestGetsTheHeaderAndBecomesAPhone)
{
    RawClient phone;
    ASSERT_TRUE (phone.connect (*address));
    phone.send ("GET /" + token + "/stream?t=1 HTTP/1.1\r\nHost: phone\r\n\r\n");
    // The stream header is read by its exact length, so any byte beyond it is left for the next
    // check.
    EXPECT_EQ (phone.readBytes (RawClient::streamHeader().size()), RawClient::streamHeader());
    EXPECT_TRUE (waitFor ([&] { return stream.getClientCount() == 1; }));

    // No audio pushed: nothing follows the header, and the connection stays open.
    EXPECT_EQ (phone.readBytes (1, 200), "");
    EXPECT_EQ (stream.getClientCount(), 1);
}

TEST_F (PhoneHttp, PhonesBeyondTheCapAreTurnedAway)
{
    std::vector<std::unique_ptr<RawClient>> phones;

    // These phones fill every client slot.
    for (int i = 0; i < PhoneStream::maxClients; ++i)
    {
        phones.push_back (std::make_unique<RawClient>());
        ASSERT_TRUE (phones.back()->openStream (*address)) << i;
    }

    ASSERT_TRUE (waitFor ([&] { return stream.getClientCount() == PhoneStream::maxClients; }));

    // One phone over the cap gets 503 and is not counted as a client.
    EXPECT_EQ (exchange ({ "GET /" + token + "/stream HTTP/1.1\r\n\r\n" }),
               "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    EXPECT_EQ (stream.getClientCount(), PhoneStream::maxClients);

    // A phone that left is dropped once a write to it fails.
    phones.pop_back();
    std::vector<float> block (480, 0.1f);
    // Audio is pushed on every poll because the closed phone is only dropped after a write to it
    // fails.
    EXPECT_TRUE (waitFor ([&]
    {
        stream.push (block.data(), nullptr, (int) block.size());
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
        return stream.getClientCount() == PhoneStream::maxClients - 1;
    }));

    RawClient late;
    // The freed slot takes a new phone.
    EXPECT_TRUE (late.openStream (*address));
}

namespace
{

struct CurlResult
{
    // -1 is what remains when curl could not be started at all.
    int exitCode = -1;
    std::string output;
};

CurlResult runCurl (const juce::StringArray& arguments)
{
    // --noproxy "*" keeps any configured proxy away from the loopback address, and --max-time 5
    // limits each run.
    juce::StringArray command { "curl", "--silent", "--show-error", "--noproxy", "*", "--max-time", "5" };
    command.addArray (arguments);

    juce::ChildProcess process;

    if (! process.start (command, juce::ChildProcess::wantStdOut))
        return {};

    CurlResult result;
    // All output is read before waiting for the process, so a full output pipe cannot stop curl
    // from finishing.
    result.output = process.readAllProcessOutput().toStdString();
    process.waitForProcessToFinish (10000);
    result.exitCode = (int) process.getExitCode();
    return result;
}

} // namespace

TEST_F (PhoneHttp, CurlGetsTheRedirectThePageAndTheErrors)
{
    // The base URL has no trailing slash, so a plain request to it gets the redirect.
    const auto base = "http://" + address->host + ":" + juce::String (address->port) + "/" + address->token;

    // The body goes to /dev/null, and --write-out prints only the status code and the redirect
    // target.
    auto redirect = runCurl ({ "--write-out", "%{http_code} %{redirect_url}", "--output", "/dev/null", base });
    EXPECT_EQ (redirect.exitCode, 0);
    EXPECT_EQ (redirect.output, "302 " + base.toStdString() + "/");

    // --location follows the 302 redirect, so only the page body is printed.
    auto page = runCurl ({ "--location", base });
    EXPECT_EQ (page.exitCode, 0);
    EXPECT_EQ (page.output, std::string (getPlayerPage()));

    // --include prints the headers before the body, which must together match the raw 200 answer
    // exactly.
    auto headers = runCurl ({ "--include", base + "/" });
    EXPECT_EQ (headers.output, pageAnswer());

    auto missing = runCurl ({ "--write-out", "%{http_code}", "--output", "/dev/null", base + "/nothing" });
    EXPECT_EQ (missing.output, "404");

    // --data turns the request into a POST.
    auto post = runCurl ({ "--write-out", "%{http_code}", "--output", "/dev/null", "--data", "x=1", base + "/" });
    EXPECT_EQ (post.output, "405");

    // --head sends a HEAD request, which this server refuses with 405.
    auto head = runCurl ({ "--head", "--write-out", "%{http_code}", "--output", "/dev/null", base + "/" });
    EXPECT_EQ (head.output, "405");
}

TEST_F (PhoneHttp, CurlReceivesTheStream)
{
    const auto url = "http://" + address->host + ":" + juce::String (address->port) + "/" + address->token + "/stream";
    const auto file = juce::File::createTempFile ("pcm");

    juce::ChildProcess curl;
    // The stream never ends by itself, so --max-time 3 is what makes curl exit and the wait below
    // return.
    ASSERT_TRUE (curl.start (juce::StringArray { "curl", "--silent", "--noproxy", "*", "--max-time", "3",
                                                 "--dump-header", file.getFullPathName() + ".head",
                                                 "--output", file.getFullPathName(), url },
                             0));
    ASSERT_TRUE (waitFor ([&] { return stream.getClientCount() == 1; }, 5000));

    // Integers of the 24-bit grid pass unchanged at 48 kHz.
    std::vector<float> left (4800), right (4800);

    for (int i = 0; i < 4800; ++i)
    {
        // Each value is an integer divided by 2^23, so it converts exactly to a 24-bit sample. For
        // example, i = 0 gives -2400000 and i = 4799 gives 2399000, both inside ±8388608.
        left[(size_t) i] = (float) (i * 1000 - 2400000) / 8388608.0f;
        right[(size_t) i] = (float) (-i * 17) / 8388608.0f;
    }

    // All 4800 frames are pushed at once, after the phone has been counted, so none of them is
    // lost.
    stream.push (left.data(), right.data(), 4800);
    curl.waitForProcessToFinish (10000);

    const auto head = juce::File (file.getFullPathName() + ".head").loadFileAsString();
    EXPECT_TRUE (head.startsWith ("HTTP/1.1 200 OK\r\n"));
    EXPECT_TRUE (head.contains ("X-Audio-Format: pcm; rate=48000; bits=24; channels=2; little-endian\r\n"));

    juce::MemoryBlock body;
    file.loadFileAsData (body);
    const auto frames = decodeFrames (std::string ((const char*) body.getData(), body.getSize()));
    // Each frame is 6 bytes: 3 bytes for each of the two channels.
    ASSERT_EQ (body.getSize(), 4800u * 6);

    for (int i = 0; i < 4800; ++i)
    {
        ASSERT_EQ (frames[(size_t) i].first, i * 1000 - 2400000) << i;
        ASSERT_EQ (frames[(size_t) i].second, -i * 17) << i;
    }

    file.deleteFile();
    juce::File (file.getFullPathName() + ".head").deleteFile();
}
