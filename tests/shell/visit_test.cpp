// A whole visit through the real executable, as QA scripts drive it: the menu,
// the overlay with its advert card, the pop-it board on both sides, and home.
#include <cstdlib>
#include <fstream>
#include <map>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/temp_dir.hpp"

using nlohmann::json;
using fb::test::TempDir;

namespace {

std::string bubble(const std::string& side, int i) {
    return "Board/" + side + "/b" + std::string(i < 10 ? "0" : "") + std::to_string(i);
}

// One finger down on the first bubble of a side, over every other bubble two
// frames apart, and up.
void slideOver(json& events, const std::string& side, int frame) {
    events.push_back({{"frame", frame}, {"down", {{"id", 0}, {"object", bubble(side, 0)}}}});
    for (int i = 1; i < 15; ++i)
        events.push_back({{"frame", frame + 2 * i}, {"move", {{"id", 0}, {"object", bubble(side, i)}}}});
    events.push_back({{"frame", frame + 30}, {"up", {{"id", 0}}}});
}

}  // namespace

TEST(Visit, MenuToThePopItBoardBothSidesAndHomeAgain) {
    TempDir tmp;
    json events = json::array();
    events.push_back({{"frame", 40}, {"click", "Canvas/Panel/Cards/popit"}});
    // The house card may be closed 2 s after it came up; its cross sits top right.
    events.push_back({{"frame", 185}, {"down", {{"id", 0}, {"x", 896}, {"y", 1496}}}});
    events.push_back({{"frame", 187}, {"up", {{"id", 0}}}});
    slideOver(events, "Front", 195);
    slideOver(events, "Back", 290);
    events.push_back({{"frame", 390}, {"click", "HomeBar/Left/Home"}});
    const std::string trace = tmp.write("trace.json", json{{"events", events}}.dump());
    const std::string log = tmp.file("events.jsonl"), said = tmp.file("stderr.txt");
    const std::string cmd = std::string("'") + FIDGET_EXE + "' --headless --scene menu --frames 400 --size 1080x1920 --input '" +
                            trace + "' --events '" + log + "' > /dev/null 2> '" + said + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd << "\n" << fb::test::readFile(said);

    std::map<std::string, std::vector<json>> byKind;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        json e = json::parse(line);
        byKind[e["ev"].get<std::string>()].push_back(e);
    }
    auto frameOf = [](const json& e) { return e["frame"].get<int>(); };

    const auto& loaded = byKind["scene.loaded"];
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(loaded[0]["name"], "menu");
    EXPECT_EQ(loaded[1]["name"], "popit");
    EXPECT_EQ(loaded[2]["name"], "menu");

    ASSERT_EQ(byKind["clone"].size(), 1u);
    EXPECT_EQ(byKind["clone"][0]["template"], "CanvasLoading");
    const int chosen = frameOf(byKind["clone"][0]);
    ASSERT_EQ(byKind["ad.interstitial"].size(), 1u);
    EXPECT_EQ(frameOf(byKind["ad.interstitial"][0]), chosen + 13);

    ASSERT_EQ(byKind["log"].size(), 1u);
    EXPECT_EQ(byKind["log"][0]["text"], "laod again");

    const auto& requests = byKind["scene.request"];
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0]["name"], "popit");
    EXPECT_EQ(frameOf(requests[0]), chosen + 13 + 18 + 5);
    EXPECT_EQ(requests[1]["name"], "menu");
    for (auto& r : requests) EXPECT_EQ(r["async"], true);

    // Fifteen pops a side, none from the tap that closed the card.
    const auto& pops = byKind["sound.play"];
    ASSERT_EQ(pops.size(), 30u);
    for (std::size_t i = 0; i < pops.size(); ++i) {
        EXPECT_GE(frameOf(pops[i]), i < 15 ? 195 : 290) << i;
        EXPECT_LT(frameOf(pops[i]), i < 15 ? 226 : 321) << i;
        EXPECT_EQ(pops[i]["clip"].get<std::string>().rfind("pop", 0), 0u);
    }
    ASSERT_EQ(byKind["haptic.impact"].size(), 30u);
    for (auto& p : byKind["haptic.impact"]) EXPECT_EQ(p["style"], "light");
    EXPECT_GT(frameOf(loaded[2]), frameOf(pops.back()));
}
