#pragma once
// The menu's catalogue, scenes/catalogue.json beside build.json: one line per
// activity, in the order the menu shows them within their group.
//
//   {"activities": [
//      {"scene": "popit", "title": "Pop it", "picture": "menu/popit", "group": "pop"},
//      {"scene": "dimple", …, "gate": "dimpleVideo"}, …],
//    "groups": {"pop": "Pop and squeeze", …}}      (optional headings by group)
//
// A line with a "gate" is locked behind a rewarded video: its card carries a
// gate that opens for good once the player has watched the video to its end,
// recorded under the gate's name in the preferences (so each gate needs a
// name of its own).
//
// Groups come in the order of their first activity. A line naming a scene
// with no scene file or one missing from build.json, a picture that is no
// sprite, a scene listed twice or a key the menu does not know is refused
// with the file, the JSON path and the fault.
#include <string>
#include <vector>

namespace fb {
class SceneLoader;
}

namespace game {

struct MenuActivity {
    std::string scene, title, picture, group;
    std::string gate;  // the rewarded video's record key; empty: the card is open
};

struct MenuGroup {
    std::string name, heading;
    std::vector<MenuActivity> activities;
};

struct MenuCatalogue {
    std::string file;
    std::vector<MenuGroup> groups;
    std::size_t size() const;
};

// Reads scenes/NAME.json through the loader's scenes folder and build list. Throws fb::LoadError.
MenuCatalogue readMenuCatalogue(fb::SceneLoader& loader, const std::string& name = "catalogue");

}  // namespace game
