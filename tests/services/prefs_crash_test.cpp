// A writer process is killed without warning, again and again, in the middle of
// its saves. Whatever moment the kill lands on, the prefs file must still parse,
// and the store opened again must hold a value whose set had returned (or the
// one being set). The writer ends a "frame" every few sets, so kills land on
// journal appends and on the writer thread's rewrites of the file alike.
//
// SIGKILL tests the process dying, not the machine losing power; the fsyncs that
// cover power loss cannot be checked from here.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/services/prefs.hpp"
#include "tests/support/temp_dir.hpp"

namespace fb {
namespace {

std::string padFor(int i) { return std::string(static_cast<size_t>(i % 300), 'x'); }

// The child: counts up from what the store holds. Every value is reported
// through the pipe only after its set returned, i.e. after it was committed.
[[noreturn]] void runWriter(const std::string& path, int reportFd) {
    auto prefs = PrefsStore::openFile(path, [](const std::string& line) {
        // Any complaint (a corrupt file, a failed save) fails the round.
        std::fprintf(stderr, "writer: %s\n", line.c_str());
        _exit(3);
    });
    for (int i = prefs->getInt("counter") + 1;; ++i) {
        prefs->setString("pad", padFor(i));  // makes the file grow and shrink
        prefs->setInt("counter", i);
        if (write(reportFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(4);
        if (i % 3 == 0) prefs->endFrame();
    }
}

std::vector<int> readReports(int fd) {
    std::vector<int> values;
    int v;
    ssize_t n;
    while ((n = read(fd, &v, sizeof v)) == static_cast<ssize_t>(sizeof v)) values.push_back(v);
    return values;
}

TEST(PrefsCrashSafety, KilledWriterNeverLeavesATornFileOrLosesACommittedValue) {
    test::TempDir dir;
    const std::string path = dir.file("prefs.json");
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);

    int committed = 0;  // the counter the file is known to hold before each round
    int roundsWithProgress = 0;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            runWriter(path, fds[1]);
        }
        close(fds[1]);

        // Odd rounds kill blind (possibly while the writer is still opening the
        // file); even rounds wait for a first save so that each kill has
        // something to lose.
        if (round % 2 == 0) {
            pollfd pfd{fds[0], POLLIN, 0};
            ASSERT_EQ(poll(&pfd, 1, 10000), 1) << "the writer never saved";
        }
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped by itself (status " << status << ")";
        std::vector<int> reported = readReports(fds[0]);
        close(fds[0]);

        const int last = reported.empty() ? committed : reported.back();
        if (!reported.empty()) {
            ++roundsWithProgress;
            ASSERT_EQ(reported.front(), committed + 1) << "the writer did not resume from the saved value";
        }

        // The file itself is only ever replaced whole.
        if (std::filesystem::exists(path)) {
            const std::string text = test::readFile(path);
            ASSERT_NO_THROW(parsePrefsJson(text, path)) << text;
        }
        std::vector<std::string> complaints;
        auto reopened = PrefsStore::openFile(path, [&](const std::string& l) { complaints.push_back(l); });
        ASSERT_TRUE(complaints.empty()) << complaints.front();
        const int counter = reopened->getInt("counter");
        const std::string pad = reopened->getString("pad");
        reopened.reset();
        // The value being saved at the kill may or may not have made it.
        ASSERT_TRUE(counter == last || counter == last + 1) << counter << " after " << last;
        ASSERT_TRUE(pad == padFor(counter) || pad == padFor(counter + 1));
        committed = counter;
    }
    EXPECT_GE(roundsWithProgress, 15);

    // Whatever the last kill left lying around, the next start is clean.
    std::vector<std::string> logs;
    auto prefs = PrefsStore::openFile(path, [&](const std::string& l) { logs.push_back(l); });
    EXPECT_EQ(prefs->getInt("counter"), committed);
    prefs->setInt("counter", committed + 1);
    EXPECT_TRUE(logs.empty());
    prefs.reset();
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    EXPECT_FALSE(std::filesystem::exists(path + ".corrupt"));
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename(), "prefs.json") << "left behind: " << e.path();
    EXPECT_EQ(std::get<int>(parsePrefsJson(test::readFile(path), path).at("counter")), committed + 1);
}

}  // namespace
}  // namespace fb
