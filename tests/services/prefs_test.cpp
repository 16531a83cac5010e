#include "engine/services/prefs.hpp"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/error.hpp"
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
    std::function<void(PrefsStore&)> writes;
    int expectInt;
    std::string expectString;
    bool expectKey;
};

const std::vector<ReadCase>& readCases() {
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
    EXPECT_EQ(p.getInt("k"), c.expectInt);
    EXPECT_EQ(p.getString("k"), c.expectString);
    EXPECT_EQ(p.hasKey("k"), c.expectKey);
}

TEST(PrefsStore, ReadsInMemory) {
    for (const auto& c : readCases()) {
        SCOPED_TRACE(c.name);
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
    p->setInt("loadScene", 3);
    p->setString("loadScene", "popit");
    p->setInt("removeAds", 1);
    p->setString("gate", "Watched");
    p->setInt("gate", -4);

    auto doc = nlohmann::json::parse(readFile(path));
    EXPECT_EQ(doc, nlohmann::json::parse(R"({"loadScene": "popit", "removeAds": 1, "gate": -4})"));
    EXPECT_EQ(doc, p->toJson());
}

TEST(PrefsFile, MissingFileIsNoErrorAndAppearsWithItsDirectoriesOnFirstSet) {
    TempDir dir;
    const std::string path = dir.file("a/b/c/prefs.json");
    std::vector<std::string> logs;
    auto p = PrefsStore::openFile(path, [&](const std::string& l) { logs.push_back(l); });
    EXPECT_TRUE(p->values().empty());
    EXPECT_FALSE(fs::exists(path)) << "opening alone must not write";
    p->setInt("containerVal", 1);
    EXPECT_EQ(nlohmann::json::parse(readFile(path)), nlohmann::json::parse(R"({"containerVal": 1})"));
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    EXPECT_TRUE(logs.empty());
}

TEST(PrefsFile, DeleteIsSavedToo) {
    TempDir dir;
    const std::string path = dir.file("prefs.json");
    PrefsStore::openFile(path)->setInt("a", 1);
    {
        auto p = PrefsStore::openFile(path);
        p->setInt("b", 2);
        p->deleteKey("a");
    }
    EXPECT_EQ(nlohmann::json::parse(readFile(path)), nlohmann::json::parse(R"({"b": 2})"));
}

TEST(PrefsFile, ListenerHearsOfASetOnlyOnceItIsOnDisk) {
    TempDir dir;
    const std::string path = dir.file("prefs.json");
    auto p = PrefsStore::openFile(path);
    std::vector<nlohmann::json> heard;
    p->onSet = [&](const std::string& key, const nlohmann::json& value) {
        heard.push_back({{"key", key}, {"value", value}});
        auto onDisk = nlohmann::json::parse(readFile(path));
        ASSERT_TRUE(onDisk.contains(key));
        EXPECT_EQ(onDisk.at(key), value);
    };
    p->setInt("Score", 9);
    p->setString("loadScene", "bowling");
    p->deleteKey("Score");  // not a set
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], nlohmann::json::parse(R"({"key": "Score", "value": 9})"));
    EXPECT_EQ(heard[1], nlohmann::json::parse(R"({"key": "loadScene", "value": "bowling"})"));
}

TEST(PrefsFile, StaleTempFileFromACrashIsHarmless) {
    TempDir dir;
    const std::string path = dir.file("prefs.json");
    writeFile(path, R"({"Chances": 3})");
    writeFile(path + ".tmp", "{\"Chances\": 99, \"tor");  // a write that never got renamed
    std::vector<std::string> logs;
    auto p = PrefsStore::openFile(path, [&](const std::string& l) { logs.push_back(l); });
    EXPECT_EQ(p->getInt("Chances"), 3);
    p->setInt("Score", 1);
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    EXPECT_EQ(nlohmann::json::parse(readFile(path)), nlohmann::json::parse(R"({"Chances": 3, "Score": 1})"));
    EXPECT_TRUE(logs.empty());
}

TEST(PrefsFile, TextThatIsNotUtf8IsSavedWithReplacementsInsteadOfThrowing) {
    TempDir dir;
    const std::string path = dir.file("prefs.json");
    auto p = PrefsStore::openFile(path);
    p->setString("good", "ok");
    p->setString("bad", "a\xff" "b");
    EXPECT_EQ(p->getString("bad"), "a\xff" "b");  // memory keeps what was given
    auto again = PrefsStore::openFile(path);
    EXPECT_EQ(again->getString("good"), "ok");
    EXPECT_EQ(again->getString("bad"), "a\xef\xbf\xbd" "b");
}

TEST(PrefsFile, UnwritableLocationKeepsValuesInMemoryAndSaysSoOnce) {
    TempDir dir;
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
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_NE(logs[1].find("could not save " + path), std::string::npos) << logs[1];
}

TEST(PrefsFile, UnreadablePathStartsEmptyWithALogLineAndLeavesItAlone) {
    TempDir dir;
    const std::string path = dir.file("prefs.json");
    fs::create_directory(path);  // a directory cannot be read as a file
    std::vector<std::string> logs;
    auto p = PrefsStore::openFile(path, [&](const std::string& l) { logs.push_back(l); });
    EXPECT_TRUE(p->values().empty());
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("cannot read"), std::string::npos) << logs[0];
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_FALSE(fs::exists(path + ".corrupt"));
}

// ---------------------------------------------------------------- corrupt files

struct CorruptCase {
    const char* name;
    std::string content;
};

TEST(PrefsFile, CorruptFileIsSetAsideWithALogLineAndTheStoreStartsEmpty) {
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
        auto log = [&](const std::string& l) { logs.push_back(l); };

        auto p = PrefsStore::openFile(path, log);
        EXPECT_TRUE(p->values().empty());
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_NE(logs[0].find(path + " is corrupt"), std::string::npos) << logs[0];
        EXPECT_NE(logs[0].find("set aside as " + path + ".corrupt"), std::string::npos) << logs[0];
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
    PrefsStore::openFile(path, [&](const std::string& l) { logs.push_back(l); });
    EXPECT_EQ(readFile(path + ".corrupt"), "new junk");
    EXPECT_EQ(logs.size(), 1u);
}

TEST(PrefsFile, IntsAtTheEdgesOfThe32BitRangeAreKept) {
    TempDir dir;
    const std::string path = dir.file("prefs.json");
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
        std::string text, path, fault;
    };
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
            EXPECT_EQ(e.fault().find("[json.exception"), std::string::npos) << e.fault();
        }
    }
}

TEST(ParsePrefsJson, ReadsBackWhatFormatWrites) {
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
    EXPECT_EQ(parsePrefsJson(formatPrefsJson({}), "x"), (std::map<std::string, PrefsStore::Value>{}));
}

// ---------------------------------------------------------------- default location

TEST(PrefsStore, DefaultPathIsInTheUsersDataDirectory) {
    TempDir dir;
    const test::ScopedEnv dataHome("XDG_DATA_HOME", dir.path());
    const std::string path = PrefsStore::defaultPath();
    EXPECT_EQ(fs::path(path), fs::path(dir.path()) / "fidgetbox" / "fidgetbox" / "prefs.json");
    EXPECT_TRUE(fs::is_directory(fs::path(path).parent_path()));
}

}  // namespace
}  // namespace fb
