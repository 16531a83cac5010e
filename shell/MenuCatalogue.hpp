#pragma once
// The menu's catalogue, scenes/catalogue.json beside build.json: one line per
// activity, in the order the menu shows them within their group.
//
//   {"activities": [
//      {"scene": "popit", "title": "Pop it", "picture": "menu/popit", "group": "pop"}, …],
//    "groups": {"pop": "Pop and squeeze", …}}      (optional headings by group)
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
