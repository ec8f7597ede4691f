/*
 * Drives WebVersionChecker, mostly against a local HTTP server, and checks which of its three
 * signals comes back and with what texts. The usual path is a table row that sets the served
 * answer and the checker's url, version or compare mode; check() then connects the signals, starts
 * the checker, runs the event loop and returns an Outcome. Answers arrive only while events run,
 * so every wait has to keep the loop going. The test of abandoned checks does not use check(),
 * since there no answer may come at all.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <memory>

#include "platform/net/web_version_checker.h"
#include "support/event_wait.h"
#include "support/http_server.h"
#include "support/printers.h"

using platform::WebVersionChecker;
using platform::versionlist::Compare;
using testing_support::closedPort;
using testing_support::HttpAnswer;
using testing_support::HttpServer;
using testing_support::runEventsFor;
using testing_support::runEventsUntil;

namespace {

// Means that no error signal came. It works only as long as it differs from the checker's own
// error codes, or a failed check would compare equal to an answered one.
constexpr qint32 kNone = 0;

// What one check answered: exactly one of the three signals.
struct Outcome {
    // Counts all three signals together, so two different answers to one check show as 2 just as a
    // repeated one does.
    int signals = 0;
    bool newer = false;
    bool notNewer = false;
    qint32 error = kNone;
    // Filled by VersionNewer alone, in the signal's order: the newer version, the folder the list
    // lies in, the version given, and a text that names the newer version. Empty after any other
    // answer, so look at newer before indexing.
    QStringList newerTexts;
};

// Runs one check to its end and collects the answer. Its own expectations do not stop the test:
// when nothing arrives within waitMs the failure is recorded and an Outcome with no signals and
// kNone is still returned.
Outcome check(WebVersionChecker &checker, int waitMs = 10000)
{
    Outcome out;
    // Context object of the three connections. It is declared after out and so destroyed before
    // it, which cuts the connections before the lambdas could write through a dangling reference.
    QObject guard;
    QObject::connect(&checker, &WebVersionChecker::VersionNewer, &guard,
                     [&](const QString &a, const QString &b, const QString &c, const QString &d) {
                         ++out.signals;
                         out.newer = true;
                         out.newerTexts = {a, b, c, d};
                     });
    QObject::connect(&checker, &WebVersionChecker::VersionNotNewer, &guard, [&] {
        ++out.signals;
        out.notNewer = true;
    });
    QObject::connect(&checker, &WebVersionChecker::VersionCheckError, &guard, [&](qint32 code) {
        ++out.signals;
        out.error = code;
    });
    checker.start();
    EXPECT_EQ(out.signals, 0) << "answered from inside start()";
    EXPECT_TRUE(runEventsUntil([&] { return out.signals > 0; }, waitMs)) << "no answer";
    runEventsFor(50); // a second answer would show here
    EXPECT_EQ(out.signals, 1);
    EXPECT_FALSE(checker.isRunning());
    return out;
}

// Leaves every field but the body at its default; rows that need another status, header or delay
// spell out the whole HttpAnswer.
HttpAnswer ok(const QByteArray &body)
{
    HttpAnswer a;
    a.body = body;
    return a;
}

// Database lines have the form version:date and stand before the program lines the rows append.
// The last one, 1.6.26, is the one Compare::LastDatabase looks at.
const QByteArray kDatabases = "1.6.11:July 4th, 2000\r\n1.6.26:March 9th, 2004\r\n";

TEST(WebVersionChecker, ComparesTheFirstProgramOrTheLastDatabase)
{
    struct Case {
        const char *name;
        QByteArray body;
        Compare compare;
        const char *version;
        const char *newer; // nullptr: not newer
    };
    // In the first row Listwright 1.6.40 is above 1.6.31 but does not count, because the first
    // readable program line, Tunedeck 1.6.31, decides. Parts compare as numbers: 1.10.0 is newer
    // than 1.9.9 since 10 > 9, and 1.6.3 is older than 1.6.31 since 3 < 31. A given version that
    // cannot be read ends as not newer, not as an error.
    const Case cases[] = {
        {"current", kDatabases + "Tunedeck 1.6.31\r\nListwright 1.6.40\r\n", Compare::FirstProgram, "1.6.31", nullptr},
        {"newer", kDatabases + "Tunedeck 1.6.32\r\nListwright 1.6.31\r\n", Compare::FirstProgram, "1.6.31", "1.6.32"},
        {"older published", "Tunedeck 1.6.3\r\n", Compare::FirstProgram, "1.6.31", nullptr},
        {"numbers, not text", "Tunedeck 1.10.0\r\n", Compare::FirstProgram, "1.9.9", "1.10.0"},
        {"LF only", "1.6.26:2004\nTunedeck 1.7.0\nListwright 1.0.0\n", Compare::FirstProgram, "1.6.31", "1.7.0"},
        {"CR only", "1.6.26:2004\rTunedeck 1.7.0\r", Compare::FirstProgram, "1.6.31", "1.7.0"},
        {"no database part", "Tunedeck 2.0.0", Compare::FirstProgram, "1.6.31", "2.0.0"},
        {"unparseable line passed over", "1.6.26:2004\r\nTunedeck beta\r\nListwright 1.6.40\r\n",
         Compare::FirstProgram, "1.6.31", "1.6.40"},
        {"database current", kDatabases + "Tunedeck 9.9.9\r\n", Compare::LastDatabase, "1.6.26", nullptr},
        {"database newer", kDatabases + "Tunedeck 1.0.0\r\n", Compare::LastDatabase, "1.6.11", "1.6.26"},
        {"last database key passed over", "1.6.30:2005\r\nlatest:soon\r\nTunedeck 1.0.0\r\n", Compare::LastDatabase,
         "1.6.26", "1.6.30"},
        {"version given unreadable", "Tunedeck 1.6.31\r\n", Compare::FirstProgram, "?.?.?", nullptr},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBFTunedeck 1.6.32\r\n", Compare::FirstProgram, "1.6.31", "1.6.32"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HttpServer server;
        server.serve(QStringLiteral("/dir/versions.txt"), ok(c.body));
        WebVersionChecker checker;
        checker.url = server.base() + QStringLiteral("dir/versions.txt");
        checker.version = QString::fromLatin1(c.version);
        checker.compare = c.compare;
        const Outcome out = check(checker);
        EXPECT_EQ(out.error, kNone);
        if (!c.newer) {
            EXPECT_TRUE(out.notNewer);
            continue;
        }
        // Has to stop the test here: without a VersionNewer signal the list of texts is empty and
        // the indexing below would run past its end.
        ASSERT_TRUE(out.newer);
        EXPECT_EQ(out.newerTexts[0], QString::fromLatin1(c.newer));
        // The site is the list's address up to its last slash, so dir/versions.txt yields dir/.
        EXPECT_EQ(out.newerTexts[1], server.base() + QStringLiteral("dir/"));
        EXPECT_EQ(out.newerTexts[2], QString::fromLatin1(c.version));
        EXPECT_TRUE(out.newerTexts[3].contains(QString::fromLatin1(c.newer)));
    }
}

TEST(WebVersionChecker, AnswersThatAreNoVersionListFailTheCheck)
{
    // Holds something that looks like a version, 2.0.0, to show that a number inside a web page is
    // not taken for a published one.
    const QByteArray portal = "<!DOCTYPE html>\r\n<html><head><title>Sign in</title></head>\r\n"
                              "<body>Welcome to the hotel network 2.0.0</body></html>\r\n";
    QByteArray padded = "Tunedeck 1.6.32\r\n";
    // Fills up to exactly kMaxBytes behind a readable first line, so that size alone decides: this
    // body passes, and the same body with one more x fails.
    padded += QByteArray(platform::versionlist::kMaxBytes - padded.size(), 'x');
    struct Case {
        const char *name;
        HttpAnswer answer;
        qint32 error; // kNone: answered
    };
    // The binary row gives its length, 18, because a QByteArray made from the bare literal would
    // end at the zero byte and leave a readable version. The 404 and 500 rows carry a readable
    // 9.9.9, so only the status can make them fail.
    const Case cases[] = {
        {"empty", ok(""), WebVersionChecker::kNotFound},
        {"blank lines only", ok("\r\n\r\n"), WebVersionChecker::kNotFound},
        {"captive portal page", ok(portal), WebVersionChecker::kNotFound},
        {"binary", ok(QByteArray("Tunedeck 1.6.32\0\x01\x02", 18)), WebVersionChecker::kNotFound},
        {"no version anywhere", ok("1.6.26:2004\r\nTunedeck\r\nListwright new\r\n"), WebVersionChecker::kNotFound},
        {"one byte too large", ok(padded + 'x'), WebVersionChecker::kNotFound},
        {"exactly the largest", ok(padded), kNone},
        {"not found", HttpAnswer{404, "Tunedeck 9.9.9", {}, 0, false}, WebVersionChecker::kNotFound},
        {"server error", HttpAnswer{500, "Tunedeck 9.9.9", {}, 0, false}, WebVersionChecker::kNotFound},
        {"announced too large", HttpAnswer{200, "Tunedeck 1.6.32\r\n", {{"Content-Length", "10000000"}}, 0, false},
         WebVersionChecker::kNotFound},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HttpServer server;
        server.serve(QStringLiteral("/versions.txt"), c.answer);
        WebVersionChecker checker;
        checker.url = server.base() + QStringLiteral("versions.txt");
        checker.version = QStringLiteral("1.6.31");
        // Well below the 10 seconds check() waits, so a stalled request ends through the checker's
        // own timeout first.
        checker.setTimeout(std::chrono::milliseconds(3000));
        const Outcome out = check(checker);
        EXPECT_EQ(out.error, c.error);
        EXPECT_EQ(out.newer, c.error == kNone);
    }
}

TEST(WebVersionChecker, RedirectsFollowedAtMostThreeTimesAndOnlyToTheWeb)
{
    struct Case {
        const char *name;
        int hops;              // redirects before the list
        const char *lastHopTo; // nullptr: the list; else where the last redirect points
        qint32 error;
    };
    const Case cases[] = {
        {"none", 0, nullptr, kNone},
        {"three", 3, nullptr, kNone},
        {"a fourth", 4, nullptr, WebVersionChecker::kNotFound},
        {"to a file", 1, "file:///etc/passwd", WebVersionChecker::kNotFound},
        {"to another scheme", 1, "ftp://127.0.0.1/versions.txt", WebVersionChecker::kNotFound},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HttpServer server;
        server.serve(QStringLiteral("/versions.txt"), ok("Tunedeck 1.6.32\r\n"));
        // Builds the chain from /hop0 on. With three hops, /hop0 leads to /hop1, /hop1 to /hop2,
        // and /hop2, being the last, to the list or to lastHopTo.
        for (int i = 0; i < c.hops; ++i) {
            const bool last = i + 1 == c.hops;
            const QString target = last ? (c.lastHopTo ? QString::fromLatin1(c.lastHopTo) : QStringLiteral("/versions.txt"))
                                        : QStringLiteral("/hop%1").arg(i + 1);
            server.redirect(QStringLiteral("/hop%1").arg(i), target);
        }
        WebVersionChecker checker;
        checker.url = server.base() + (c.hops ? QStringLiteral("hop0") : QStringLiteral("versions.txt"));
        checker.version = QStringLiteral("1.6.31");
        const Outcome out = check(checker);
        EXPECT_EQ(out.error, c.error);
        EXPECT_EQ(out.newer, c.error == kNone);
        // The site is the address that was asked, not where the redirects led.
        if (out.newer)
            EXPECT_EQ(out.newerTexts[1], server.base());
        // The limit must stop the checker before it follows the fourth redirect; fetching the list
        // and then dropping it would not do.
        if (c.hops == 4)
            EXPECT_EQ(server.requests(QStringLiteral("/versions.txt")), 0);
    }
}

TEST(WebVersionChecker, NoConnectionOrNoAnswerInTime)
{
    HttpServer server;
    // Answers after 3000 ms, far beyond the 400 ms the checkers below are given.
    server.serve(QStringLiteral("/slow.txt"), HttpAnswer{200, "Tunedeck 1.6.32\r\n", {}, 3000, false});
    HttpAnswer silent;
    silent.never = true;
    server.serve(QStringLiteral("/silent.txt"), silent);
    struct Case {
        const char *name;
        QString url;
    };
    const Case cases[] = {
        {"closed port", QStringLiteral("http://127.0.0.1:%1/versions.txt").arg(closedPort())},
        {"slow", server.base() + QStringLiteral("slow.txt")},
        {"no answer at all", server.base() + QStringLiteral("silent.txt")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WebVersionChecker checker;
        checker.url = c.url;
        checker.setTimeout(std::chrono::milliseconds(400));
        // A refused connection and a timeout share one code, distinct from the kNotFound that an
        // unusable answer gives.
        EXPECT_EQ(check(checker).error, WebVersionChecker::kNoConnection);
    }
    WebVersionChecker checker;
    // A timeout above the limit is cut down to kMaxTimeout; no check is started for this.
    checker.setTimeout(std::chrono::hours(1));
    EXPECT_EQ(checker.timeout(), WebVersionChecker::kMaxTimeout);
}

TEST(WebVersionChecker, OnlyWebAddressesAreFetched)
{
    for (const char *url : {"file:///etc/hostname", "ftp://127.0.0.1/versions.txt", "", "versions.txt",
                            "http://", "javascript:alert(1)"}) {
        SCOPED_TRACE(url);
        WebVersionChecker checker;
        checker.url = QString::fromLatin1(url);
        // These addresses are refused, yet the refusal must still come as a signal after start()
        // has returned, because check() demands that of every answer.
        EXPECT_EQ(check(checker, 2000).error, WebVersionChecker::kNotFound);
    }
}

TEST(WebVersionChecker, AnAbandonedCheckAnswersNothing)
{
    HttpServer server;
    server.serve(QStringLiteral("/late.txt"), HttpAnswer{200, "Tunedeck 1.6.32\r\n", {}, 300, false});
    // Held by pointer so that the checker can be destroyed below while its request is still open.
    auto checker = std::make_unique<WebVersionChecker>();
    QSignalSpy newer(checker.get(), &WebVersionChecker::VersionNewer);
    QSignalSpy error(checker.get(), &WebVersionChecker::VersionCheckError);
    checker->url = server.base() + QStringLiteral("late.txt");
    checker->start();
    // Waits until the server has the request; aborting earlier would not show what happens to one
    // already under way.
    ASSERT_TRUE(runEventsUntil([&] { return server.requests(QStringLiteral("/late.txt")) == 1; }));
    checker->abort();
    // Twice the server's delay of 300 ms, so an answer that slipped through would have arrived by
    // now.
    runEventsFor(600);
    EXPECT_EQ(newer.count() + error.count(), 0);

    // Released while its request is under way: the late answer reaches nothing.
    checker->start();
    // The server's count goes on from the first request, hence 2. Reaching it also shows that a
    // checker can be started again after abort().
    ASSERT_TRUE(runEventsUntil([&] { return server.requests(QStringLiteral("/late.txt")) == 2; }));
    checker.reset();
    runEventsFor(600);
    EXPECT_EQ(newer.count() + error.count(), 0);
}

} // namespace
