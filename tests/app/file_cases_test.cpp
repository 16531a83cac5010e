// What the headless run does with the files it is given, case by case, through
// the real executable: the exit code, what it says, and what is left on disk.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/io/input_file.hpp"
#include "tests/support/run_command.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using fb::test::Outcome;
using fb::test::readFile;
using fb::test::runCommand;
using fb::test::TempDir;

// The prefix goes in front of the executable as it stands, so it can be a variable assignment or
// whole shell commands, and must end with a space.
Outcome run(const std::string& args, const std::string& prefix = "") {
    return runCommand(prefix + "'" + FIDGET_EXE + "' " + args);
}

// Keeps a path one shell word even with spaces in it. The path itself must hold no single quote,
// which would end the quoting.
std::string q(const std::string& path) { return "'" + path + "'"; }

// A character device made in the test's directory, as /dev/null (1, 3) or
// /dev/full (1, 7) is. Where device nodes cannot be made, a symlink to the
// system's own stands in: either way the run meets a device at that path.
void makeDevice(const std::string& path, unsigned minor) {
    // Making a device node needs privileges that an ordinary user lacks, so failure here is
    // expected and leads to the symlink.
    if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0) return;
    fs::create_symlink(minor == 3 ? "/dev/null" : "/dev/full", path);
}

// stat follows symlinks, so both kinds of path that makeDevice leaves pass. A path that does not
// exist gives false.
bool isCharDevice(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

// Reads a FIFO while a run writes into it. It holds the FIFO open for writing
// as well, so the run finds a reader at once and no end of file comes early.
class FifoReader {
public:
    // The thread starts in the constructor's body, when all members exist; text_ is declared after
    // thread_, so a start from the initialiser list could touch it too early. O_NONBLOCK keeps a
    // read of an empty FIFO from blocking the loop.
    explicit FifoReader(const std::string& path) {
        fd_ = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
        thread_ = std::thread([this] {
            char buf[65536];
            for (;;) {
                // Waits at most 50 ms, so the loop comes round to look at done_ even when nothing
                // is written.
                pollfd p{fd_, POLLIN, 0};
                ::poll(&p, 1, 50);
                const ssize_t n = ::read(fd_, buf, sizeof buf);
                // done_ counts only when a read brings nothing. Whatever still sits in the pipe
                // when finish is called is therefore collected before the thread ends.
                if (n > 0) text_.append(buf, static_cast<std::size_t>(n));
                else if (done_) break;
            }
        });
    }
    // Call it once, after the writing run has ended. The join comes first because the thread uses
    // fd_ until then, and because text_ has no lock and may be read only when the thread is gone.
    // A reader destroyed without this call would end the test process, as std::thread does when it
    // is still joinable.
    std::string finish() {
        done_ = true;
        thread_.join();
        ::close(fd_);
        return text_;
    }

private:
    int fd_ = -1;
    // Set by the test's thread and read by the reading one, hence atomic.
    std::atomic<bool> done_{false};
    std::thread thread_;
    std::string text_;
};

// The 30 frames matter to the WAV test below, which expects exactly half a second of sound.
const char* kScene = "--headless --scene demo --frames 30";

// Sorted, because a directory is listed in no fixed order and the tests compare whole lists.
// Hidden files are included, so a leftover temporary file shows up under any name; the contents of
// subdirectories are not.
std::vector<std::string> entries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// One run of the executable: setUp prepares the directory, the run must end with code and say
// mustSay, and check then looks at the same directory.
struct Case {
    const char* name;
    // Makes what the case needs in the directory and returns the arguments after kScene.
    std::function<std::string(TempDir&)> setUp;
    int code;
    const char* mustSay;
    // What is left on disk.
    std::function<void(TempDir&, const Outcome&)> check;
};

// Every output flag meets the same paths alike.
const std::vector<std::pair<const char*, const char*>> kOutputs = {
    {"--events", "out.jsonl"}, {"--dump", "out.json"}, {"--audio-out", "out.wav"}};

// Runs the cases one after the other, each in a fresh directory, so no case sees files of another.
// The check runs even when the exit code or the message was wrong, which shows what the run left
// behind.
void runCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        // Puts the case's name on each failure below, including those raised inside check.
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string args = c.setUp(dir);
        const Outcome r = run(std::string(kScene) + " " + args);
        EXPECT_EQ(r.code, c.code) << args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.mustSay), std::string::npos) << "expected \"" << c.mustSay << "\" in\n" << r.out;
        // A wrong path or value is an expected error with a message of its own, so it must not
        // surface as an internal one, even if the exit code fits.
        EXPECT_EQ(r.out.find("internal error"), std::string::npos) << r.out;
        c.check(dir, r);
    }
}

TEST(FileCases, EachOutputIsWrittenAtomicallyOrInPlaceButNeverReplacesWhatIsNotAFile) {
    for (const auto& [flag, name] : kOutputs) {
        SCOPED_TRACE(flag);
        // Copies for the lambdas below, since structured bindings cannot be captured before C++20.
        // Capturing by reference works because runCases finishes within this turn of the loop.
        const std::string f = flag, n = name;
        const std::vector<Case> cases = {
            {"a new path is created", [&](TempDir& d) { return f + " " + q(d.file(n)); }, 0, "",
             [&](TempDir& d, const Outcome&) {
                 // The size limit only tells real output from a file that was created and left
                 // empty or barely begun.
                 EXPECT_GT(fs::file_size(d.file(n)), 40u);
                 EXPECT_EQ(entries(d.path()), std::vector<std::string>{n}) << "no temporary file left";
             }},
            {"a regular file is replaced whole, keeping its permissions",
             [&](TempDir& d) {
                 d.write(n, "old");
                 // Narrower than what a new file gets under the usual umask, so a replacement that
                 // did not take over the old permissions would show.
                 fs::permissions(d.file(n), fs::perms::owner_read | fs::perms::owner_write);
                 return f + " " + q(d.file(n));
             },
             0, "",
             [&](TempDir& d, const Outcome&) {
                 EXPECT_NE(readFile(d.file(n)), "old");
                 EXPECT_EQ(fs::status(d.file(n)).permissions(), fs::perms::owner_read | fs::perms::owner_write);
                 EXPECT_EQ(entries(d.path()), std::vector<std::string>{n});
             }},
            {"a symlink is followed and stays a symlink",
             [&](TempDir& d) {
                 fs::create_directory(d.file("real"));
                 d.write("real/" + n, "old");
                 // The target is relative, so it is resolved from the link's own directory, not
                 // from where the run starts.
                 fs::create_symlink("real/" + n, d.file(n));
                 return f + " " + q(d.file(n));
             },
             0, "",
             [&](TempDir& d, const Outcome&) {
                 // Renaming a finished file onto the given path would replace the link itself; the
                 // rename has to happen at the link's target.
                 EXPECT_TRUE(fs::is_symlink(d.file(n)));
                 EXPECT_GT(fs::file_size(d.file("real/" + n)), 40u);
                 // The target's directory is listed here, as a temporary file made beside the
                 // target would be left there.
                 EXPECT_EQ(entries(d.file("real")), std::vector<std::string>{n});
             }},
            {"a dangling symlink gets its target made",
             [&](TempDir& d) {
                 // Nothing exists at the target yet, so resolving the link must work for a file
                 // still to be made.
                 fs::create_symlink("made-" + n, d.file(n));
                 return f + " " + q(d.file(n));
             },
             0, "",
             [&](TempDir& d, const Outcome&) {
                 EXPECT_TRUE(fs::is_symlink(d.file(n)));
                 EXPECT_GT(fs::file_size(d.file("made-" + n)), 40u);
             }},
            {"a FIFO nobody reads is refused before the run and stays a FIFO",
             [&](TempDir& d) {
                 ::mkfifo(d.file(n).c_str(), 0644);
                 // A plain open for writing would wait here until somebody reads, so the run has
                 // to notice the lack of a reader instead of blocking.
                 return f + " " + q(d.file(n));
             },
             2, "is a FIFO that nobody is reading",
             [&](TempDir& d, const Outcome&) {
                 EXPECT_TRUE(fs::is_fifo(d.file(n)));
                 EXPECT_EQ(entries(d.path()), std::vector<std::string>{n});
             }},
            {"a device is written in place and stays a device",
             [&](TempDir& d) {
                 makeDevice(d.file(n), 3);
                 return f + " " + q(d.file(n));
             },
             0, "",
             [&](TempDir& d, const Outcome&) {
                 // A file renamed onto this path would leave a regular file where the device was.
                 EXPECT_TRUE(isCharDevice(d.file(n)));
                 EXPECT_EQ(entries(d.path()), std::vector<std::string>{n});
             }},
            {"a device that fails the writes is exit 1 naming the file and the error",
             [&](TempDir& d) {
                 // This device opens normally and fails each write with ENOSPC. The error
                 // therefore comes from writing and gives exit 1, while paths refused beforehand
                 // give 2.
                 makeDevice(d.file(n), 7);
                 return f + " " + q(d.file(n));
             },
             1, "No space left on device",
             [&](TempDir& d, const Outcome& r) {
                 EXPECT_NE(r.out.find(d.file(n)), std::string::npos) << r.out;
                 EXPECT_TRUE(isCharDevice(d.file(n)));
             }},
            {"a read-only file is refused and left as it was",
             [&](TempDir& d) {
                 d.write(n, "keep");
                 // Renaming over a file needs write permission on the directory only, so a
                 // replacement would succeed in spite of this. The refusal has to come from
                 // looking at the file's own permissions.
                 fs::permissions(d.file(n), fs::perms::owner_read);
                 return f + " " + q(d.file(n));
             },
             2, "is read-only",
             [&](TempDir& d, const Outcome&) {
                 EXPECT_EQ(readFile(d.file(n)), "keep");
                 EXPECT_EQ(entries(d.path()), std::vector<std::string>{n});
             }},
            {"a directory is refused",
             [&](TempDir& d) {
                 // An empty directory afterwards shows that nothing was written inside it, not
                 // even a temporary file.
                 fs::create_directory(d.file(n));
                 return f + " " + q(d.file(n));
             },
             2, "is a directory", [&](TempDir& d, const Outcome&) { EXPECT_TRUE(fs::is_empty(d.file(n))); }},
            {"a missing directory is refused before the run",
             [&](TempDir& d) { return f + " " + q(d.file("missing/" + n)); }, 2, "there is no directory",
             [&](TempDir& d, const Outcome&) { EXPECT_TRUE(fs::is_empty(d.path())); }},
        };
        runCases(cases);
    }
}

TEST(FileCases, AFifoWithAReaderGetsTheOutputInPlace) {
    for (const auto& [flag, name] : kOutputs) {
        SCOPED_TRACE(flag);
        TempDir dir;
        const std::string fifo = dir.file(name);
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
        // The reader must hold the FIFO open before the run starts, or the run would refuse it as
        // one that nobody is reading.
        FifoReader reader(fifo);
        const Outcome r = run(std::string(kScene) + " " + flag + " " + q(fifo));
        // The reader is finished before the first check, and no ASSERT may come between it and the
        // run: an early return would destroy a thread that is still running.
        const std::string got = reader.finish();
        EXPECT_EQ(r.code, 0) << r.out;
        EXPECT_TRUE(fs::is_fifo(fifo));
        EXPECT_EQ(entries(dir.path()), std::vector<std::string>{name});
        if (std::string(flag) == "--audio-out") {
            // 44 bytes is the header of a plain PCM WAV file. ASSERT, because the lines below
            // index into it.
            ASSERT_GE(got.size(), 44u);
            EXPECT_EQ(got.substr(0, 4), "RIFF");
            // By way of unsigned char, so that a byte such as 0x80 becomes 128 and is not
            // sign-extended over the higher bytes.
            const auto byte = [&](int i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(got[i])); };
            // The sample rate, lowest byte first. For 44100 the bytes are 0x44 and 0xAC: 68 + 172
            // * 256 = 44100.
            const std::uint32_t rate = byte(24) | byte(25) << 8 | byte(26) << 16 | byte(27) << 24;
            // The size of the sound data. The RIFF size near the start of the file is this plus
            // 36, so 0xFFFFFFFF - 36 is the largest value for which that sum still fits 32 bits.
            EXPECT_EQ(byte(40) | byte(41) << 8 | byte(42) << 16 | byte(43) << 24, 0xFFFFFFFFu - 36)
                << "a stream cannot go back for the sizes: it says \"as long as it goes\"";
            // A stereo frame of 16-bit samples takes 4 bytes. At 44100 Hz, half a second would be
            // 22050 * 4 = 88200 bytes, 88244 with the header.
            EXPECT_EQ(got.size(), 44u + rate / 2 * 4) << "half a second (30 frames) of 16-bit stereo";
        } else if (std::string(flag) == "--dump") {
            // The parser throws on a dump that was cut short, so this checks that it arrived
            // whole.
            EXPECT_EQ(nlohmann::json::parse(got)["scene"], "demo");
        } else {
            EXPECT_NE(got.find("\"scene.loaded\""), std::string::npos) << got;
        }
    }
}

// A write that fails part way (here the file-size limit, as a full disk would)
// is exit 1, and the file that was there is left as it was.
TEST(FileCases, AWriteThatFailsPartWayLeavesTheOldFileAndNoPart) {
    TempDir dir;
    const std::string dump = dir.write("d.json", "the old dump");
    // Going over the file-size limit raises SIGXFSZ, which kills a process by default. The empty
    // trap makes the shell ignore it, and an ignored signal stays ignored across exec, so the
    // write returns "File too large" and the run can report it. The limit counts in small blocks,
    // so only a very short file would fit.
    const Outcome r = run(std::string(kScene) + " --dump " + q(dump), "trap '' XFSZ; ulimit -f 2; exec ");
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find(dump + ": cannot write (write failed: File too large)"), std::string::npos) << r.out;
    // Had the new dump been written straight into the file, the old text would be gone by the time
    // the write failed.
    EXPECT_EQ(readFile(dump), "the old dump");
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"d.json"});
}

TEST(FileCases, AnOutputThatNamesAnInputOrAnotherOutputIsRefused) {
    const std::string trace = R"({"events": [{"frame": 1, "down": {"id": 0, "x": 10, "y": 10}}]})";
    const std::string prefs = R"({"Score": 3})";
    // The refused cases also check that the inputs still hold their text, or that no file was
    // made, since opening an output could already empty the input it names.
    const std::vector<Case> cases = {
        {"--input t.json --events t.json",
         [&](TempDir& d) { return "--input " + q(d.write("t.json", trace)) + " --events " + q(d.file("t.json")); }, 2,
         "is given to both --input and --events", [&](TempDir& d, const Outcome&) { EXPECT_EQ(readFile(d.file("t.json")), trace); }},
        {"--prefs p.json --dump p.json",
         [&](TempDir& d) { return "--prefs " + q(d.write("p.json", prefs)) + " --dump " + q(d.file("p.json")); }, 2,
         "is given to both --prefs and --dump", [&](TempDir& d, const Outcome&) { EXPECT_EQ(readFile(d.file("p.json")), prefs); }},
        {"the same file through a symlink",
         [&](TempDir& d) {
             // The link dangles until d.write on the next line makes its target; the run starts
             // after both.
             fs::create_symlink("t.json", d.file("alias.json"));
             return "--input " + q(d.write("t.json", trace)) + " --screenshot " + q(d.file("alias.json"));
         },
         2, "is given to both --input and --screenshot",
         [&](TempDir& d, const Outcome&) { EXPECT_EQ(readFile(d.file("t.json")), trace); }},
        {"the same file through a hard link",
         [&](TempDir& d) {
             // The inner write runs first, as a hard link needs an existing file. Both names are
             // then equal entries for one file, so comparing paths, even with links resolved,
             // would not find the clash; the identity of the file must be compared.
             fs::create_hard_link(d.write("p.json", prefs), d.file("other.json"));
             return "--prefs " + q(d.file("p.json")) + " --audio-out " + q(d.file("other.json"));
         },
         2, "is given to both --prefs and --audio-out",
         [&](TempDir& d, const Outcome&) { EXPECT_EQ(readFile(d.file("p.json")), prefs); }},
        {"two outputs on one new path",
         [&](TempDir& d) { return "--events " + q(d.file("x")) + " --dump " + q(d.file("./x")); }, 2,
         "is given to both --events and --dump", [&](TempDir& d, const Outcome&) { EXPECT_TRUE(fs::is_empty(d.path())); }},
        {"but /dev/null takes any number of outputs",
         [&](TempDir&) { return std::string("--events /dev/null --dump /dev/null --audio-out /dev/null"); }, 0, "",
         [&](TempDir&, const Outcome&) { EXPECT_TRUE(isCharDevice("/dev/null")); }},
    };
    // Two outputs on a new path have no file to compare yet, so x and ./x must be recognised as
    // one from the paths alone. The /dev/null case guards the other side: the rule against sharing
    // a path must not catch it.
    runCases(cases);
}

TEST(FileCases, InputsThatAreNoRegularFileOrTooLargeAreRefused) {
    const std::vector<Case> cases = {
        {"a FIFO as the trace (it would hang the run)",
         [](TempDir& d) {
             ::mkfifo(d.file("t.json").c_str(), 0644);
             return "--input " + q(d.file("t.json"));
         },
         2, "t.json: is a FIFO, not a regular file", [](TempDir& d, const Outcome&) { EXPECT_TRUE(fs::is_fifo(d.file("t.json"))); }},
        {"a directory as the trace", [](TempDir& d) { return "--input " + q(d.path()); }, 2,
         ": is a directory, not a file", [](TempDir&, const Outcome&) {}},
        {"a device as the trace (it would read for ever)",
         [](TempDir& d) {
             // The message must speak of a character device, so the type is judged after following
             // the link.
             fs::create_symlink("/dev/zero", d.file("t.json"));
             return "--input " + q(d.file("t.json"));
         },
         2, "is a character device, not a regular file", [](TempDir&, const Outcome&) {}},
        {"an oversize trace",
         [](TempDir& d) {
             d.write("t.json", "{\"events\": []}");
             // One byte over the limit is the smallest size to refuse. Growing a file this way
             // fills it with zero bytes, which on most file systems takes hardly any disk space.
             fs::resize_file(d.file("t.json"), fb::kMaxInputFileBytes + 1);
             return "--input " + q(d.file("t.json"));
         },
         2, "is too large", [](TempDir& d, const Outcome&) { EXPECT_EQ(fs::file_size(d.file("t.json")), fb::kMaxInputFileBytes + 1); }},
        {"a FIFO as the prefs file",
         [](TempDir& d) {
             ::mkfifo(d.file("p.json").c_str(), 0644);
             return "--prefs " + q(d.file("p.json"));
         },
         2, "p.json: is a FIFO, not a regular file", [](TempDir& d, const Outcome&) { EXPECT_TRUE(fs::is_fifo(d.file("p.json"))); }},
        {"an oversize prefs file is refused and kept",
         [](TempDir& d) {
             d.write("p.json", "{}");
             fs::resize_file(d.file("p.json"), fb::kMaxInputFileBytes + 1);
             return "--prefs " + q(d.file("p.json"));
         },
         2, "is too large",
         [](TempDir& d, const Outcome&) {
             EXPECT_EQ(fs::file_size(d.file("p.json")), fb::kMaxInputFileBytes + 1);
             // The listing also shows that no second file, such as a copy or a fresh prefs file,
             // appeared beside it.
             EXPECT_EQ(entries(d.path()), std::vector<std::string>{"p.json"});
         }},
        {"a prefs file in a missing directory", [](TempDir& d) { return "--prefs " + q(d.file("no/p.json")); }, 2,
         "there is no directory", [](TempDir& d, const Outcome&) { EXPECT_TRUE(fs::is_empty(d.path())); }},
    };
    runCases(cases);
}

TEST(FileCases, AFifoAsASceneFileIsRefused) {
    TempDir dir;
    // The scene is listed like any other, so the refusal can come only from what kind of file it
    // is.
    dir.write("build.json", R"({"scenes": ["piped"]})");
    ASSERT_EQ(::mkfifo(dir.file("piped.json").c_str(), 0644), 0);
    const Outcome r = run("--headless --scene piped --frames 1", "FIDGET_SCENES=" + q(dir.path()) + " ");
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find("piped.json: is a FIFO, not a regular file"), std::string::npos) << r.out;
}

// Outputs are opened before the first frame: a run of a hundred million frames
// into a missing directory ends at once instead of after the run.
TEST(FileCases, OutputsAreCheckedBeforeTheRunNotAfterIt) {
    TempDir dir;
    const Outcome r =
        run("--headless --scene demo --frames 100000000 --screenshot " + q(dir.file("missing/shot.png")));
    // Exit 2 marks a refusal before the run; an output that fails during writing gives 1.
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find("shot.png: cannot be created: there is no directory"), std::string::npos) << r.out;
}

TEST(FileCases, OddValuesAreRefusedWithTheReason) {
    const std::vector<Case> cases = {
        {"a trace coordinate far off any screen",
         [](TempDir& d) {
             // 1e39 is a valid double but lies beyond the largest float, about 3.4e38, so it has
             // to be judged before it is narrowed.
             return "--input " + q(d.write("t.json", R"({"events": [{"frame": 1, "down": {"id": 0, "x": 1e39, "y": 5}}]})"));
         },
         2, "at /events/0/down/x: expected a number from -1000000 to 1000000", [](TempDir&, const Outcome&) {}},
        {"a slider value far out",
         [](TempDir& d) {
             return "--input " + q(d.write("t.json", R"({"events": [{"frame": 1, "slider": "S", "value": -2e7}]})"));
         },
         2, "at /events/0/value", [](TempDir&, const Outcome&) {}},
        {"a call argument beyond 32 bits",
         [](TempDir& d) {
             // Cut down to 32 bits, 5000000000 would silently become 705032704.
             return "--input " +
                    q(d.write("t.json",
                              R"({"events": [{"frame": 1, "call": {"behaviour": "demoPulse", "method": "m", "arg": 5000000000}}]})"));
         },
         2, "at /events/0/call/arg: an integer argument lies in the 32-bit range", [](TempDir&, const Outcome&) {}},
        {"a frame time that rounds to nothing", [](TempDir&) { return std::string("--dt 1e-50"); }, 2,
         "--dt expects seconds per frame, from 0.0001 to 1", [](TempDir&, const Outcome&) {}},
    };
    // The last case, 1e-50, is above zero as a double but becomes 0 as a float, so a plain check
    // for a positive number would let it through.
    runCases(cases);

    // These do not go through runCases, which puts kScene with its own --scene in front of the
    // arguments.
    struct Named {
        const char* args;
        const char* mustSay;
    };
    for (const Named& c : {Named{"--headless --scene build --frames 1", "\"build\" names the build order"},
                           Named{"--headless --scene catalogue --frames 1", "\"catalogue\" names the menu's catalogue"},
                           Named{"--headless --scene '' --frames 1", "--scene needs a scene name"},
                           Named{"--scene ''", "--scene needs a scene name"}}) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.code, 2) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.mustSay), std::string::npos) << c.args << "\n" << r.out;
    }
}

}  // namespace
