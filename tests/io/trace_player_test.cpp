/*
 * Runs input traces through a TracePlayer and checks what is applied, in which frame and in what
 * order. The events call a method on a recorder behaviour, which appends to a list of strings, and
 * the test appends a mark to the same list after feeding a frame. That one list therefore shows
 * both the order of the calls and the frame they fell in.
 */
#include <gtest/gtest.h>

#include "engine/io/input_trace.hpp"
#include "tests/support/harness.hpp"

using namespace fb;
using fb::test::Harness;

namespace {

// Writes down each call a trace makes, between the frame marks the test adds.
class traceRecorder : public Behaviour {
    FB_BEHAVIOUR(traceRecorder)
public:
    // Borrowed from the test and used by note() without a check, so it must be set before the
    // first event is fed.
    std::vector<std::string>* seen = nullptr;
    void note(std::string what) { seen->push_back(what); }
};
FB_DESCRIBE(traceRecorder) { d.method("note", &traceRecorder::note); }

// Feeds the trace frame by frame from `firstFrame` to `lastFrame` (game time frame / 60) and
// returns what was applied, each frame's calls followed by "|frame".
std::vector<std::string> play(const std::string& events, std::uint64_t firstFrame, std::uint64_t lastFrame,
                              bool* finished = nullptr) {
    // Declared before the harness so that it is destroyed after it: the recorder inside the scene
    // keeps a pointer to this list.
    std::vector<std::string> seen;
    auto h = Harness::build([&](Scene& scene) { scene.create("R")->add<traceRecorder>()->seen = &seen; });
    TracePlayer player(parseInputTrace(R"({"events": [)" + events + "]}", "t.json"));
    for (std::uint64_t f = firstFrame; f <= lastFrame; ++f) {
        // The mark follows the feed, so a call made in frame 1 stands before "|1".
        player.feed(h->engine(), f, double(f) / 60.0);
        seen.push_back("|" + std::to_string(f));
    }
    if (finished) *finished = player.finished();
    return seen;
}

// `when` is a raw JSON member, such as "frame": 2 or "t": 0.02. `what` is pasted in unescaped, so
// it must hold no quotes or backslashes.
std::string call(const std::string& when, const std::string& what) {
    return "{" + when + R"(, "call": {"behaviour": "traceRecorder", "method": "note", "arg": ")" + what + "\"}}";
}

}  // namespace

TEST(TracePlayer, AppliesEachEventOnceInTheFrameItFallsDue) {
    struct Case {
        const char* what;
        std::vector<std::string> events;
        std::uint64_t first, last;
        std::vector<std::string> expected;
    };
    // Frame f has the time f / 60. So t 0.02 waits for frame 2 (0.033), as frame 1 is at 0.017,
    // and t 0.05 falls due together with frame 3. In the late start, "t" and "two" both belong to
    // frame 2 and keep the file's order, ahead of "four".
    const std::vector<Case> cases = {
        {"frames out of the file's order",
         {call(R"("frame": 2)", "late"), call(R"("frame": 1)", "early")},
         0, 3, {"|0", "early", "|1", "late", "|2", "|3"}},
        {"equal frames keep the file's order",
         {call(R"("frame": 1)", "a"), call(R"("frame": 1)", "b"), call(R"("frame": 1)", "c")},
         0, 1, {"|0", "a", "b", "c", "|1"}},
        {"a time falls in the first frame that reaches it",
         {call(R"("t": 0.02)", "t"), call(R"("frame": 1)", "f")},
         0, 2, {"|0", "f", "|1", "t", "|2"}},
        {"time and frame due together: the file's order",
         {call(R"("t": 0.05)", "t"), call(R"("frame": 3)", "f")},
         0, 3, {"|0", "|1", "|2", "t", "f", "|3"}},
        {"frame and time due together: the file's order",
         {call(R"("frame": 3)", "f"), call(R"("t": 0.05)", "t")},
         0, 3, {"|0", "|1", "|2", "f", "t", "|3"}},
        {"times out of the file's order",
         {call(R"("t": 0.04)", "second"), call(R"("t": 0.0)", "first")},
         0, 3, {"first", "|0", "|1", "|2", "second", "|3"}},
        {"a player that starts late catches up at once, in order",
         {call(R"("frame": 4)", "four"), call(R"("t": 0.02)", "t"), call(R"("frame": 2)", "two"),
          call(R"("frame": 9)", "nine")},
         5, 9, {"t", "two", "four", "|5", "|6", "|7", "|8", "nine", "|9"}},
    };
    for (const Case& c : cases) {
        std::string events;
        for (const std::string& e : c.events) events += (events.empty() ? "" : ", ") + e;
        bool finished = false;
        EXPECT_EQ(play(events, c.first, c.last, &finished), c.expected) << c.what;
        EXPECT_TRUE(finished) << c.what;
    }
}

TEST(TracePlayer, IsNotFinishedWhileEventsWait) {
    // Starts as true so that the false expected below has to come from the player.
    bool finished = true;
    // Time 10 would be frame 600, far beyond the last frame fed, while "a" is due in frame 1 and
    // must not repeat in frames 2 to 5.
    const auto seen = play(call(R"("frame": 1)", "a") + ", " + call(R"("t": 10)", "later"), 0, 5, &finished);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "a"), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "later"), 0);
    EXPECT_FALSE(finished);
}
