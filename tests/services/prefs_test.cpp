/*
 * Exercises the preference store from reads in memory down to the files it leaves on disk. A set
 * is appended to a numbered journal beside the file before it returns; the file itself is
 * rewritten later, and flush or closing the store waits for that. Opening a store replays leftover
 * journals over the file. Tests therefore set values through one store, then flush or close it and
 * read the file, or open a second store on the same path. Most pass a log callback that collects
 * lines, so an empty vector means that the store had nothing to complain about.
 */
#include "engine/services/prefs.hpp"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/error.hpp"
#include "engine/io/input_file.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/scoped_env.hpp"

namespace fb {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempDir;
using test::writeFile;

// ---------------------------------------------------------------- reads

struct ReadCase {
    const char* name;
    // Runs against an empty store; the expectations below then describe the key "k" alone.
    std::function<void(PrefsStore&)> writes;
    // getInt gives 0 both for a missing key and for a key that holds a string, so expectKey is
    // needed to tell a stored 0 from no key.
    int expectInt;
    std::string expectString;
    bool expectKey;
};

const std::vector<ReadCase>& readCases() {
    // Built once, on the first call, and shared by the in-memory and the file tests, so both must
    // give the same answers. "k2" and "k " show that keys match exactly. The odd text has a NUL in
    // the middle, so its length of 10 bytes is given; the two bytes of the accented letter count
    // separately.
    static const std::vector<ReadCase> cases = {
        {"missing key", [](PrefsStore&) {}, 0, "", false},
        {"int", [](PrefsStore& p) { p.setInt("k", 7); }, 7, "", true},
        {"string", [](PrefsStore& p) { p.setString("k", "menu"); }, 0, "menu", true},
        {"numeric string is no int", [](PrefsStore& p) { p.setString("k", "42"); }, 0, "42", true},
        {"zero int still a key", [](PrefsStore& p) { p.setInt("k", 0); }, 0, "", true},
        {"empty string still a key", [](PrefsStore& p) { p.setString("k", ""); }, 0, "", true},
        {"int then string", [](PrefsStore& p) { p.setInt("k", 11); p.setString("k", "sand"); }, 0, "sand", true},
        {"string then int", [](PrefsStore& p) { p.setString("k", "sand"); p.setInt("k", 11); }, 11, "", true},
        {"int overwritten", [](PrefsStore& p) { p.setInt("k", 1); p.setInt("k", 2); }, 2, "", true},
        {"extremes", [](PrefsStore& p) { p.setInt("other", INT_MAX); p.setInt("k", INT_MIN); }, INT_MIN, "", true},
        {"deleted", [](PrefsStore& p) { p.setInt("k", 5); p.deleteKey("k"); }, 0, "", false},
        {"other key untouched", [](PrefsStore& p) { p.setInt("k2", 5); p.setString("k ", "x"); }, 0, "", false},
        {"odd text", [](PrefsStore& p) { p.setString("k", std::string("a\"b\\c\n\0d\xc3\xa9", 10)); }, 0,
         std::string("a\"b\\c\n\0d\xc3\xa9", 10), true},
    };
    return cases;
}

void expectReads(const PrefsStore& p, const ReadCase& c) {
    // Both getters are asked about the same key, whatever its type. After setString("k", "42")
    // getInt must still give 0, because strings are not converted.
    EXPECT_EQ(p.getInt("k"), c.expectInt);
    EXPECT_EQ(p.getString("k"), c.expectString);
    EXPECT_EQ(p.hasKey("k"), c.expectKey);
}

TEST(PrefsStore, ReadsInMemory) {
    for (const auto& c : readCases()) {
        SCOPED_TRACE(c.name);
        // A store made without a path keeps its values in memory only. Each case gets a new one,
        // so no key carries over.
        PrefsStore p;
        c.writes(p);
        expectReads(p, c);
    }
}

TEST(PrefsStore, ReadsFromFileStoreAndAfterReopening) {
    for (const auto& c : readCases()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("prefs.json");
        std::vector<std::string> logs;
        {
            // The block closes this store before the next one opens, so the second set of reads
            // comes from disk and not from shared memory.
            auto p = PrefsStore::openFile(path, [&](const std::string& l) { logs.push_back(l); });
            c.writes(*p);
            expectReads(*p, c);
        }
        auto again = PrefsStore::openFile(path, [&](const std::string& l) { logs.push_back(l); });
        expectReads(*again, c);
        EXPECT_TRUE(logs.empty()) << logs.front();
    }
}

// ---------------------------------------------------------------- file form

TEST(PrefsFile, HoldsOneObjectWithTheLatestTypeOfEachKey) {
    TempDir dir;
    const std::string path = dir.file("prefs.json");
    auto p = PrefsStore::openFile(path);
    // loadScene goes from int to string and gate from string to int. The old value must vanish
    // with its type, leaving each key once in the object.
    p->setInt("loadScene", 3);
    p->setString("loadScene", "popit");
    p->setInt("removeAds", 1);
    p->setString("gate", "Watched");
    p->setInt("gate", -4);
    // Without the flush the sets might still be in the journal only, and the file read below could
    // be missing or out of date.
    p->flush();

    auto doc = nlohmann::json::parse(readFile(path));
    EXPECT_EQ(doc, nlohmann::json::parse(R"({"loadScene": "popit", "removeAds": 1, "gate": -4})"));
    EXPECT_EQ(doc, p->toJson());
}

TEST(PrefsFile, MissingFileIsNoErrorAndAppearsWithItsDirectoriesOnFirstSet) {
    TempDir dir;
    // None of a, b and c exists yet, so the first set has to create the whole chain.
    const std::string path = dir.file("a/b/c/prefs.json");
    std::vector<std::string> logs;
    auto p = PrefsStore::openFile(path, [&](const std::string& l) { logs.push_back(l); });
    EXPECT_TRUE(p->values().empty());
    EXPECT_FALSE(fs::exists(path)) << "opening alone must not write";
    p->setInt("containerVal", 1);
    p->flush();
    EXPECT_EQ(nlohmann::json::parse(readFile(path)), nlohmann::json::parse(R"({"containerVal": 1})"));
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(path).parent_path()), fs::directory_iterator()), 1)
        << "the journal goes once the file holds its lines";
    EXPECT_TRUE(logs.empty());
}

TEST(PrefsFile, DeleteIsSavedToo) {
    TempDir dir;
    const std::string path = dir.file("prefs.json");
    // The temporary store is destroyed at the end of this statement, which brings the file up to
    // date before the next open.
    PrefsStore::openFile(path)->setInt("a", 1);
    {
        auto p = PrefsStore::openFile(path);
        p->setInt("b", 2);
        p->deleteKey("a");
    }
    // No flush is needed here, because leaving the block has closed the store.
    EXPECT_EQ(nlohmann::json::parse(readFile(path)), nlohmann::json::parse(R"({"b": 2})"));
}

// What a store opened now would find: the file, then the journals in order.
// Reads only; opening a second store would fold the journals of the first.
std::map<std::string, PrefsStore::Value> onDisk(const std::string& path) {
    std::map<std::string, PrefsStore::Value> values;
    if (fs::exists(path)) values = parsePrefsJson(readFile(path), path);
    std::vector<std::pair<unsigned long long, std::string>> journals;
    const std::string prefix = fs::path(path).filename().string() + ".journal.";
    // The directory is listed in no particular order, so the journals are collected first and
    // sorted afterwards.
    for (const auto& e : fs::directory_iterator(fs::path(path).parent_path())) {
        const std::string name = e.path().filename().string();
        // rfind with position 0 tests for a prefix. The rest of the name is parsed as a number
        // because the order is numeric: 9 comes before 10, whereas sorting by name would put 10
        // first.
        if (name.rfind(prefix, 0) == 0) journals.emplace_back(std::stoull(name.substr(prefix.size())), e.path());
    }
    std::sort(journals.begin(), journals.end());
    // Each journal is applied on top of the same map, so a later line wins over an earlier one and
    // over the file.
    for (const auto& [n, j] : journals) replayPrefsJournal(readFile(j), values);
    return values;
}

TEST(PrefsFile, ListenerHearsOfASetOnlyOnceItIsOnDisk) {
    TempDir dir;
    const std::string path = dir.file("prefs.json");
    auto p = PrefsStore::openFile(path);
    std::vector<nlohmann::json> heard;
    // The callback runs inside the set call and reads the disk at that moment. If the store
    // announced a value before writing it, the key would be missing here or hold the old value.
    p->onSet = [&](const std::string& key, const nlohmann::json& value) {
        // Recorded before the checks, since a failed ASSERT leaves only this callback and the
        // count below should still be right.
        heard.push_back({{"key", key}, {"value", value}});
        const auto values = onDisk(path);
        ASSERT_TRUE(values.count(key));
        const auto& v = values.at(key);
        EXPECT_EQ(std::holds_alternative<int>(v) ? nlohmann::json(std::get<int>(v)) : nlohmann::json(std::get<std::string>(v)),
                  value);
    };
    p->setInt("Score", 9);
    p->setString("loadScene", "bowling");
    // Ending the frame between sets has the third set checked when the file may already be in the
    // middle of a rewrite.
    p->endFrame();
    p->setInt("Score", 10);
    p->deleteKey("Score");  // not a set
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0], nlohmann::json::parse(R"({"key": "Score", "value": 9})"));
    EXPECT_EQ(heard[1], nlohmann::json::parse(R"({"key": "loadScene", "value": "bowling"})"));
    EXPECT_FALSE(onDisk(path).count("Score")) << "the delete is on disk as soon as it returns, too";
}

// The frame's sets reach the file together, at the end of the frame; until
// then the file is untouched and only the journal grows.
TEST(PrefsFile, SetsOfAFrameReachTheFileTogetherAtItsEnd) {
    TempDir dir;
    const std::string path = dir.file("prefs.json");
    writeFile(path, R"({"Score": 1})");
    // Replacing a file by rename gives the path a new inode, so comparing it would reveal even a
    // rewrite with identical text.
    const auto inodeBefore = test::inodeOf(path);
    auto p = PrefsStore::openFile(path);
    for (int i = 2; i <= 200; ++i) p->setInt("Score", i);
    p->setString("loadScene", "popit");
    EXPECT_EQ(readFile(path), R"({"Score": 1})") << "no set rewrites the file on the game thread";
    EXPECT_EQ(test::inodeOf(path), inodeBefore);
    // endFrame releases the frame's sets to be written and flush waits until that is done. Of the
    // 199 sets of Score only the last, 200, shows in the file.
    p->endFrame();
    p->flush();
    EXPECT_EQ(nlohmann::json::parse(readFile(path)), nlohmann::json::parse(R"({"Score": 200, "loadScene": "popit"})"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << "journal gone";
}

// A run killed before its writer caught up leaves journals; the next start
// replays them in order over the file, ignores a line cut short, and folds
// them into the file.
TEST(PrefsFile, JournalsAKilledRunLeftAreReplayedInOrderAndFolded) {
    TempDir dir;
    const std::string path = dir.file("prefs.json");
    writeFile(path, R"({"Score": 1, "gone": 5, "kept": "yes"})");
    // A journal line takes a pointer to its value; a null pointer records that the key was
    // deleted.
    PrefsStore::Value three = 3, bowling = std::string("bowling"), four = 4;
    // The numbers 9 and 10 are chosen because sorting by name would swap them: journal 9 would
    // then be applied last and Score would end at 3 instead of 4.
    writeFile(path + ".journal.9", prefsJournalLine("Score", &three) + prefsJournalLine("gone", nullptr));
    // The last line lacks its closing brace and newline, as if the process died while appending.
    // If it were applied, Score would be 7.
    writeFile(path + ".journal.10",
              prefsJournalLine("Score", &four) + prefsJournalLine("loadScene", &bowling) + "{\"key\": \"Score\", \"int\": 7");
    std::vector<std::string> logs;
    auto p = PrefsStore::openFile(path, [&](const std::string& l) { logs.push_back(l); });
    EXPECT_TRUE(logs.empty()) << logs.front();
    EXPECT_EQ(p->getInt("Score"), 4) << "10 after 9, and the torn line is not applied";
    EXPECT_EQ(p->getString("loadScene"), "bowling");
    EXPECT_FALSE(p->hasKey("gone"));
    EXPECT_EQ(p->getString("kept"), "yes");
    // The file is read without a flush, so the old journals must have been folded in by the time
    // openFile returns.
    EXPECT_EQ(nlohmann::json::parse(readFile(path)),
              nlohmann::json::parse(R"({"Score": 4, "loadScene": "bowling", "kept": "yes"})"));
    EXPECT_FALSE(fs::exists(path + ".journal.9"));
    EXPECT_FALSE(fs::exists(path + ".journal.10"));
    // New journals come after the old ones, so a later kill still replays in order.
    p->setInt("Score", 5);
    // Numbering goes on from the highest journal found, 10, even though that one has just been
    // deleted. The set has returned, so its journal must already exist.
    EXPECT_TRUE(fs::exists(path + ".journal.11"));
}

TEST(PrefsFile, ASymlinkIsFollowedAndStaysASymlink) {
    TempDir dir;
    fs::create_directory(dir.file("real"));
    writeFile(dir.file("real/store.json"), R"({"Score": 1})");
    const std::string link = dir.file("prefs.json");
    // The target is relative, so it is resolved from the directory of the link and not from the
    // working directory.
    fs::create_symlink("real/store.json", link);
    {
        auto p = PrefsStore::openFile(link);
        EXPECT_EQ(p->getInt("Score"), 1);
        p->setInt("Score", 2);
    }
    // A rename onto the link's own path would replace the link with a regular file and leave the
    // real one at Score 1. The new file has to be put in place at the target.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(nlohmann::json::parse(readFile(dir.file("real/store.json"))), nlohmann::json::parse(R"({"Score": 2})"));
    // One entry means that the journal and the temporary file are gone from the target's directory
    // as well.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.file("real")), fs::directory_iterator()), 1);
}

TEST(PrefsFile, StaleTempFileFromACrashIsHarmless) {
    TempDir dir;
    const std::string path = dir.file("prefs.json");
    writeFile(path, R"({"Chances": 3})");
    writeFile(path + ".tmp", "{\"Chances\": 99, \"tor");  // a write that never got renamed
    std::vector<std::string> logs;
    auto p = PrefsStore::openFile(path, [&](const std::string& l) { logs.push_back(l); });
    // The value comes from prefs.json; 99 would mean that the leftover temporary file had been
    // read.
    EXPECT_EQ(p->getInt("Chances"), 3);
    p->setInt("Score", 1);
    p->flush();
    // The next save uses up the stale file, so it does not stay behind.
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    EXPECT_EQ(nlohmann::json::parse(readFile(path)), nlohmann::json::parse(R"({"Chances": 3, "Score": 1})"));
    EXPECT_TRUE(logs.empty());
}

TEST(PrefsFile, TextThatIsNotUtf8IsSavedWithReplacementsInsteadOfThrowing) {
    TempDir dir;
    const std::string path = dir.file("prefs.json");
    auto p = PrefsStore::openFile(path);
    p->setString("good", "ok");
    // The literal is split because b is a hex digit: "\xffb" would be read as one escape that is
    // too large.
    p->setString("bad", "a\xff" "b");
    EXPECT_EQ(p->getString("bad"), "a\xff" "b");  // memory keeps what was given
    // The first store is still open, so this one sees what was written to disk and not what the
    // first holds in memory.
    auto again = PrefsStore::openFile(path);
    EXPECT_EQ(again->getString("good"), "ok");
    // The bytes ef bf bd are the UTF-8 form of U+FFFD, the replacement character, standing in for
    // the single bad byte.
    EXPECT_EQ(again->getString("bad"), "a\xef\xbf\xbd" "b");
}

TEST(PrefsFile, UnwritableLocationKeepsValuesInMemoryAndSaysSoOnce) {
    TempDir dir;
    // The parent of the path is a regular file, so neither the file nor its directory can be
    // created, whatever the user's permissions.
    writeFile(dir.file("blocker"), "a file where a directory should be");
    const std::string path = dir.file("blocker/prefs.json");
    std::vector<std::string> logs;
    auto p = PrefsStore::openFile(path, [&](const std::string& l) { logs.push_back(l); });
    ASSERT_EQ(logs.size(), 1u);  // the path is already unusable at open
    EXPECT_NE(logs[0].find("cannot read " + path), std::string::npos) << logs[0];
    p->setInt("a", 1);
    p->setInt("a", 2);
    p->setString("b", "x");
    EXPECT_EQ(p->getInt("a"), 2);
    EXPECT_EQ(p->getString("b"), "x");
    // Three sets fail to reach the disk but add one line between them, so a lasting fault does not
    // fill the log. The values stay readable for the rest of the run.
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_NE(logs[1].find("could not save " + path), std::string::npos) << logs[1];
}

// A path that is there but is no regular file, or a file beyond the input cap,
// is refused outright: a FIFO would hang the game, a device read for ever.
TEST(PrefsFile, APathThatIsNoRegularFileOrTooLargeIsRefusedAndLeftAlone) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        // Part of the text expected in the error's fault, so that each case is refused for its own
        // reason.
        const char* fault;
    };
    // The oversize case stretches a valid "{}" to one byte past the cap, so its size alone must
    // lead to the refusal.
    const std::vector<Case> cases = {
        {"directory", [](const std::string& p) { fs::create_directory(p); }, "is a directory"},
        {"FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, "is a FIFO"},
        {"symlink to a device", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }, "character device"},
        {"oversize",
         [](const std::string& p) {
             writeFile(p, "{}");
             fs::resize_file(p, kMaxInputFileBytes + 1);
         },
         "is too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("prefs.json");
        c.make(path);
        // symlink_status does not follow links, so the link to the device is compared as a link,
        // before and after.
        const auto type = fs::symlink_status(path).type();
        try {
            // These paths make openFile throw a LoadError. Unreadable files and corrupt content
            // are handled differently: they are logged and a usable store is returned.
            PrefsStore::openFile(path, [](const std::string&) {});
            ADD_FAILURE() << "opened";
        } catch (const LoadError& e) {
            EXPECT_NE(e.fault().find(c.fault), std::string::npos) << e.what();
        }
        EXPECT_EQ(fs::symlink_status(path).type(), type);
        // The single entry is the path itself: no journal, temporary file or .corrupt copy was
        // made next to it.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    }
}

// The player's values are in a file the game cannot read (permissions) or may
// not write: they are never replaced. The run keeps what it sets in memory.
TEST(PrefsFile, AFileThatCannotBeReadOrMayNotBeWrittenIsNeverReplaced) {
    TempDir dir;
    fs::permissions(dir.path(), fs::perms::all);  // anyone could replace the file: the store must choose not to
    const std::string unreadable = dir.write("unreadable.json", R"({"Score": 41, "removeAds": 1})");
    const std::string readOnly = dir.write("readonly.json", R"({"Score": 42})");
    fs::permissions(unreadable, fs::perms::none);
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    // Root reads anything, so the unreadable case runs as nobody in a child.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // Failed expectations in a child process would not reach the parent, so results travel as exit
    // codes. Every path here ends in _exit, which skips destructors; otherwise the child would
    // remove the directory and run on into the other tests.
    if (pid == 0) {
        // The group is dropped before the user, because a process that has given up root may no
        // longer change its group. Neither step can be undone, hence the child process.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
        std::vector<std::string> logs;
        auto p = PrefsStore::openFile(unreadable, [&](const std::string& l) { logs.push_back(l); });
        if (logs.size() != 1 || logs[0].find("cannot read " + unreadable) == std::string::npos ||
            logs[0].find("left as it is") == std::string::npos)
            _exit(11);
        p->setInt("Score", 1);
        p->endFrame();
        p->flush();
        // Holding back from a file that could not be read does not count as a failed save, so
        // saveFailed stays false.
        if (p->getInt("Score") != 1 || p->saveFailed()) _exit(12);
        // Closing the store before the logs are counted includes anything it might say while
        // shutting down.
        p.reset();
        _exit(logs.size() == 1 ? 0 : 13);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: could not drop privileges, 11: the log, 12: memory, 13: later logs";

    std::vector<std::string> logs;
    {
        auto p = PrefsStore::openFile(readOnly, [&](const std::string& l) { logs.push_back(l); });
        // Unlike the unreadable file, this one is loaded, so reads give its values and only saving
        // is off.
        EXPECT_EQ(p->getInt("Score"), 42);
        p->setInt("Score", 43);
        p->flush();
        EXPECT_EQ(p->getInt("Score"), 43);
    }
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find(readOnly + " is read-only"), std::string::npos) << logs[0];

    // Read permission is given back so that the parent can compare the content even when it does
    // not run as root.
    fs::permissions(unreadable, fs::perms::owner_read);
    EXPECT_EQ(readFile(unreadable), R"({"Score": 41, "removeAds": 1})");
    EXPECT_EQ(readFile(readOnly), R"({"Score": 42})");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2) << "no journal, no copy";
}

// ---------------------------------------------------------------- corrupt files

struct CorruptCase {
    const char* name;
    // Written to the file byte for byte and later compared with the .corrupt copy.
    std::string content;
};

TEST(PrefsFile, CorruptFileIsSetAsideWithALogLineAndTheStoreStartsEmpty) {
    // One bad value condemns the whole file. 2.0 is refused because it is written as a float, and
    // 2147483648 because it is one more than the largest int. The junk case gives its length
    // because it starts with a NUL; the 8 bytes include the literal's own terminator. In the last
    // case 0xc3 announces a second byte that 0x28 cannot be.
    const std::vector<CorruptCase> cases = {
        {"truncated", R"({"loadScene": "popit", "Sco)"},
        {"truncated after a value", R"({"a": 1,)"},
        {"empty", ""},
        {"binary junk", std::string("\x00\xff\xfe\x7f\x01{\"", 8)},
        {"not an object", R"([1, 2, 3])"},
        {"bare string", R"("popit")"},
        {"bare number", "12"},
        {"nested object value", R"({"a": {"b": 1}})"},
        {"array value", R"({"a": [1]})"},
        {"float value", R"({"a": 1.5})"},
        {"integral float value", R"({"a": 2.0})"},
        {"huge int", R"({"a": 4294967296})"},
        {"just past int max", R"({"a": 2147483648})"},
        {"just past int min", R"({"a": -2147483649})"},
        {"beyond 64 bits", R"({"a": 123456789012345678901234567890})"},
        {"beyond double", R"({"a": 1e999})"},
        {"boolean value", R"({"a": true})"},
        {"null value", R"({"a": null})"},
        {"trailing junk", R"({"a": 1} {"b": 2})"},
        {"bad utf-8 in a string", "{\"a\": \"\xc3\x28\"}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("prefs.json");
        writeFile(path, c.content);
        std::vector<std::string> logs;
        // Both opens below share this callback, so the final count of one line proves that the
        // second open was silent.
        auto log = [&](const std::string& l) { logs.push_back(l); };

        auto p = PrefsStore::openFile(path, log);
        EXPECT_TRUE(p->values().empty());
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_NE(logs[0].find(path + " is corrupt"), std::string::npos) << logs[0];
        EXPECT_NE(logs[0].find("set aside as " + path + ".corrupt"), std::string::npos) << logs[0];
        // The file is moved aside and not copied, so nothing corrupt is left for the next start to
        // find.
        EXPECT_FALSE(fs::exists(path));
        EXPECT_EQ(readFile(path + ".corrupt"), c.content);

        // The store works from scratch, and the next start is clean.
        p->setInt("a", 5);
        auto again = PrefsStore::openFile(path, log);
        EXPECT_EQ(again->getInt("a"), 5);
        EXPECT_EQ(logs.size(), 1u);
    }
}

TEST(PrefsFile, NewerCorruptFileReplacesAnOlderOne) {
    TempDir dir;
    const std::string path = dir.file("prefs.json");
    writeFile(path + ".corrupt", "old junk");
    writeFile(path, "new junk");
    std::vector<std::string> logs;
    // The store is a temporary and closes at once; setting the file aside happens during the open
    // itself.
    PrefsStore::openFile(path, [&](const std::string& l) { logs.push_back(l); });
    EXPECT_EQ(readFile(path + ".corrupt"), "new junk");
    EXPECT_EQ(logs.size(), 1u);
}

TEST(PrefsFile, IntsAtTheEdgesOfThe32BitRangeAreKept) {
    TempDir dir;
    const std::string path = dir.file("prefs.json");
    // These are the last values that fit; one step further either way is among the corrupt cases
    // above. -0 is read as the integer 0.
    writeFile(path, R"({"max": 2147483647, "min": -2147483648, "zero": -0, "s": "x"})");
    std::vector<std::string> logs;
    auto p = PrefsStore::openFile(path, [&](const std::string& l) { logs.push_back(l); });
    EXPECT_TRUE(logs.empty());
    EXPECT_EQ(p->getInt("max"), INT_MAX);
    EXPECT_EQ(p->getInt("min"), INT_MIN);
    EXPECT_EQ(p->getInt("zero"), 0);
    EXPECT_EQ(p->getString("s"), "x");
}

// ---------------------------------------------------------------- parser faults

TEST(ParsePrefsJson, NamesTheFileThePathAndTheFault) {
    struct Case {
        // path is a JSON pointer to the offending value, and an empty one means the whole
        // document. fault need only appear somewhere in the message.
        std::string text, path, fault;
    };
    // In a JSON pointer a slash inside a key is written ~1 and a tilde ~0, so the key "a/b~c"
    // becomes /a~1b~0c. Syntax errors and overflowing numbers carry an empty path here.
    const std::vector<Case> cases = {
        {R"({"loadScene": 0.5})", "/loadScene", "expected an integer or a string"},
        {R"({"loadScene": false})", "/loadScene", "expected an integer or a string, found a boolean"},
        {R"({"a/b~c": null})", "/a~1b~0c", "found null"},
        {R"({"ok": 1, "Score": {"x": 1}})", "/Score", "found an object"},
        {R"({"big": 3000000000})", "/big", "outside the 32-bit range"},
        {R"({"neg": -3000000000})", "/neg", "outside the 32-bit range"},
        {R"([{"a": 1}])", "", "expected an object of ints and strings, found an array"},
        {R"({"a": 1)", "", "parse error"},
        {"", "", "parse error"},
        {R"({"a": -1e400})", "", "number overflow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            parsePrefsJson(c.text, "prefs.json");
            ADD_FAILURE() << "accepted";
        } catch (const LoadError& e) {
            EXPECT_EQ(e.file(), "prefs.json");
            EXPECT_EQ(e.jsonPath(), c.path);
            EXPECT_NE(e.fault().find(c.fault), std::string::npos) << e.fault();
            // The JSON library starts its messages with this tag, which must not show in the
            // fault.
            EXPECT_EQ(e.fault().find("[json.exception"), std::string::npos) << e.fault();
        }
    }
}

TEST(ParsePrefsJson, ReadsBackWhatFormatWrites) {
    // The keys and values include what needs escaping in JSON: a quote, a tab and a NUL. The NUL
    // string gives its length so that it is not cut after "a".
    const std::map<std::string, PrefsStore::Value> values = {
        {"", 1},
        {"containerVal", INT_MAX},
        {"neg", INT_MIN},
        {"quote\"key", std::string("tab\there")},
        {"nul", std::string("a\0b", 3)},
        {"emoji", std::string("\xf0\x9f\x8e\x88")},
        {"empty", std::string()},
    };
    EXPECT_EQ(parsePrefsJson(formatPrefsJson(values), "x"), values);
    // The extra parentheses keep the comma in the map type from being taken as a separator between
    // macro arguments.
    EXPECT_EQ(parsePrefsJson(formatPrefsJson({}), "x"), (std::map<std::string, PrefsStore::Value>{}));
}

// ---------------------------------------------------------------- default location

TEST(PrefsStore, DefaultPathIsInTheUsersDataDirectory) {
    TempDir dir;
    // Must come before defaultPath is called, so that the path is built inside the temporary
    // directory and not in the real data directory of the user running the tests.
    const test::ScopedEnv dataHome("XDG_DATA_HOME", dir.path());
    const std::string path = PrefsStore::defaultPath();
    EXPECT_EQ(fs::path(path), fs::path(dir.path()) / "fidgetbox" / "fidgetbox" / "prefs.json");
    // Nothing in this test creates the two nested directories, so defaultPath must do so itself.
    EXPECT_TRUE(fs::is_directory(fs::path(path).parent_path()));
}

}  // namespace
}  // namespace fb
