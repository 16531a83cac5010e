/*
 * Checks which addresses pass the link filter and what then becomes of them. Two tables run
 * isSafeLink alone, one of addresses it must accept and one of addresses it must refuse. The
 * fixture puts Links between a recording backend and two callbacks, so a single call to open shows
 * what reached the backend, the event list and the log. The last test leaves Links out and runs
 * the desktop backend against a script placed first on PATH; that starts a separate process, so
 * the test has to wait for its result.
 */
#include "engine/services/links.hpp"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.hpp"
#include "tests/support/scoped_env.hpp"

namespace fb {
namespace {

TEST(IsSafeLink, AcceptsPlainWebAddresses) {
    const std::vector<std::string> accepted = {
        "https://example.com",
        "http://example.com/",
        "HTTPS://Example.com/ok?a=1&b=2",
        "hTTp://example.com",
        "https://play.google.com/store/apps/details?id=com.example.fidget",
        "https://example.com:8080/path/to%20file?q=a+b,c#frag",
        "http://127.0.0.1:8000/",
        "https://sub-domain.example.co.uk/~user/a_b-c.d",
        "https://example.com?x=1",
        "https://example.com#top",
        "https://example.com/a:b@c=d",
        "https://example.com/?next=/a/b?c",
        "https://localhost",
        "https://example.com/" + std::string(2048 - 20, 'a'),  // exactly 2048 characters
    };
    for (const auto& url : accepted) EXPECT_TRUE(isSafeLink(url)) << url;
}

TEST(IsSafeLink, RefusesEverythingElse) {
    // Each entry is meant to break one rule, often beside an accepted twin: "?a=1&b=2" passes but
    // "?a=1&&b=2" does not, and port 8080 passes but 0 and 65536 do not. Control characters are
    // refused both raw and percent-encoded. The entry with \0 needs its explicit length of 21,
    // which covers the 20 visible characters and the NUL; without it the string would end before
    // the NUL.
    const std::vector<std::string> refused = {
        "",
        "javascript:alert(1)",
        "JavaScript://example.com/%0aalert(1)",
        "file:///etc/passwd",
        "intent://scan/#Intent;scheme=zxing;end",
        "data:text/html,<script>alert(1)</script>",
        "ftp://example.com/",
        "market://details?id=x",
        "example.com",
        "//example.com",
        "http:/example.com",
        "http://",
        "https://",
        "https:///path",
        "https://x.y/a b",
        " https://example.com",
        "https://example.com ",
        "https://exa mple.com",
        "https://example.com/$(rm -rf ~)",
        "https://example.com/$HOME",
        "https://example.com/;ls",
        "https://example.com/a|b",
        "https://example.com/`id`",
        "https://example.com/\"x\"",
        "https://example.com/'x'",
        "https://example.com/a(b)",
        "https://example.com/a*",
        "https://example.com/a!b",
        "https://example.com/a\\b",
        "https://example.com/<b>",
        "https://example.com/{a}",
        "https://example.com/?a=1&&b=2",
        "https://example.com/a&b",  // '&' only joins query parameters
        "https://example.com/?a=1&&touch",
        "https://example.com/\n",
        "https://example.com/\r\nX: y",
        "https://example.com/\t",
        std::string("https://example.com/\0x", 21),
        "https://example.com/\x7f",
        "https://example.com/%0a",
        "https://example.com/%0D%0AX:y",
        "https://example.com/%7f",
        "https://example.com/%zz",
        "https://example.com/%4",
        "https://example.com/%",
        "https://ex\xc3\xa4mple.com/",
        "https://example.com/\xc3\xa4",
        "https://user@example.com/",
        "https://example.com@evil.example/",
        "https://user:pw@example.com/",
        "https://[::1]/",
        "https://example.com:",
        "https://example.com:0/",
        "https://example.com:65536/",
        "https://example.com:123456/",
        "https://example.com:80a/",
        "https://-example.com/",
        "https://example-.com/",
        "https://example..com/",
        "https://.example.com/",
        "https://example.com./",
        "https://example.com#a#b",
        "https://example.com/" + std::string(2048 - 19, 'a'),  // 2049 characters
    };
    for (const auto& url : refused) EXPECT_FALSE(isSafeLink(url)) << url;
}

struct LinksFixture : ::testing::Test {
    // The order of the members matters. links is built last, from backend and from callbacks that
    // write to events and logs, so those must exist before it and outlive it.
    std::shared_ptr<RecordingLinks> backend = std::make_shared<RecordingLinks>();
    std::vector<nlohmann::json> events;
    std::vector<std::string> logs;
    Links links{backend,
                [this](const char* kind, nlohmann::json fields) {
                    // Folding the kind into the fields lets a test compare a whole event with one
                    // JSON object.
                    fields["ev"] = kind;
                    events.push_back(fields);
                },
                [this](const std::string& line) { logs.push_back(line); }};
};

TEST_F(LinksFixture, SafeLinkIsReportedAndOpened) {
    EXPECT_TRUE(links.open("https://example.com/store?id=1&ref=menu"));
    // Comparing the whole vector also proves that the address was opened once only and not
    // altered.
    EXPECT_EQ(backend->opened, std::vector<std::string>{"https://example.com/store?id=1&ref=menu"});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], nlohmann::json::parse(R"({"ev": "link.open", "url": "https://example.com/store?id=1&ref=menu"})"));
    EXPECT_TRUE(logs.empty());
}

TEST_F(LinksFixture, UnsafeLinkIsLoggedReportedAndNeverOpened) {
    EXPECT_FALSE(links.open("javascript:alert(1)"));
    EXPECT_FALSE(links.open("https://example.com/;ls"));
    EXPECT_TRUE(backend->opened.empty());
    // The log keeps the order of the calls, one line for each refused address.
    EXPECT_EQ(logs, (std::vector<std::string>{"link refused: javascript:alert(1)", "link refused: https://example.com/;ls"}));
    ASSERT_EQ(events.size(), 2u);
    // The raw string needs the delimiter j because its text contains )" after alert(1, which would
    // end a plain R"( literal early.
    EXPECT_EQ(events[0], nlohmann::json::parse(R"j({"ev": "link.refused", "url": "javascript:alert(1)"})j"));
    EXPECT_EQ(events[1]["ev"], "link.refused");
}

TEST_F(LinksFixture, RefusedAddressCannotBreakTheLogLines) {
    EXPECT_FALSE(links.open("https://example.com/\n{\"ev\":\"fake\"}\xff"));
    ASSERT_EQ(logs.size(), 1u);
    // The newline and the stray byte 0xff each become four visible characters, \x0a and \xff,
    // while quotes and braces stay as they are. The address therefore cannot start a log line of
    // its own.
    EXPECT_EQ(logs[0], "link refused: https://example.com/\\x0a{\"ev\":\"fake\"}\\xff");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NO_THROW(events[0].dump());  // invalid UTF-8 would make the event log writer throw
    EXPECT_EQ(events[0]["url"], "https://example.com/\\x0a{\"ev\":\"fake\"}\\xff");
}

// The desktop backend hands the address to the system's opener (xdg-open on
// Linux). A stand-in opener on PATH shows what arrives: one argument, intact.
TEST(DesktopLinks, PassTheAddressAsOneArgumentToTheSystemOpener) {
    test::TempDir dir;
    const std::string seen = dir.file("seen.txt");
    const std::string opener = dir.file("xdg-open");
    // The script writes the argument count and the first argument to a .part file and then renames
    // it. The wait below looks only for the final name, so it cannot find a half-written note.
    test::writeFile(opener, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + seen + ".part' && mv '" + seen + ".part' '" +
                                seen + "'\n");
    ASSERT_EQ(chmod(opener.c_str(), 0755), 0);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    const test::ScopedEnv path("PATH", dir.path() + ":" + oldPath);

    auto backend = makeDesktopLinks();
    // A shell would treat & as a separator, so an address passed through one unquoted would arrive
    // cut at a=1.
    const std::string url = "https://example.com/ok?a=1&b=2#x";
    backend->open(url);

    // The opener runs detached; give it a generous while to write its note.
    for (int i = 0; i < 1000 && !std::filesystem::exists(seen); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The wait gives up after 1000 steps of 10 ms, about ten seconds. The assertion stops the test
    // there, before it reads a file that does not exist.
    ASSERT_TRUE(std::filesystem::exists(seen)) << "the opener never ran";
    EXPECT_EQ(test::readFile(seen), "1\n" + url + "\n");
}

}  // namespace
}  // namespace fb
