/*
 * Turns a catalogue file into groups of activities that the menu can show without checking them
 * again. The document's shape and optional headings are checked first, then the pictures are
 * prefetched, then each line is checked against the scene files, the build list and the lines
 * before it. The first fault throws, so a caller gets a complete catalogue or none. Groups are
 * created as their first activity turns up.
 */
#include "shell/MenuCatalogue.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/error.hpp"
#include "engine/io/json_file.hpp"
#include "engine/io/scene_loader.hpp"
#include "engine/ui/sprite.hpp"

namespace game {

using json = nlohmann::json;
using fb::LoadError;

std::size_t MenuCatalogue::size() const {
    std::size_t n = 0;
    for (auto& g : groups) n += g.activities.size();
    return n;
}

namespace {

// A heading for a group the catalogue gives none: its name, capitalised.
std::string headingFor(const std::string& group) {
    std::string h = group;
    // toupper is undefined for a negative char, hence the cast to unsigned char. "pop" becomes
    // "Pop"; an empty name stays empty.
    if (!h.empty()) h[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(h[0])));
    return h;
}

// The preferences the game keeps under fixed names: a gate's record under one
// of them would overwrite it (a "removeAds" the player paid for, a score).
bool isGameKey(const std::string& key) {
    static const char* const kKeys[] = {"loadScene", "containerVal", "removeAds", "adsVal",
                                        "adsVal2",   "matVal",       "Score",     "Chances"};
    return std::any_of(std::begin(kKeys), std::end(kKeys), [&](const char* k) { return key == k; });
}

}  // namespace

MenuCatalogue readMenuCatalogue(fb::SceneLoader& loader, const std::string& name) {
    MenuCatalogue out;
    // The name is checked before it becomes part of a path, as the scene names are further down.
    if (!loader.isValidName(name))
        throw LoadError::unplaced("", "\"" + name + "\" is not a catalogue name (letters, digits, '_' or '-')");
    out.file = loader.scenesDir() + "/" + name + ".json";
    const std::string& file = out.file;
    if (!std::filesystem::exists(file)) throw LoadError(file, "", "no menu catalogue here");
    const json doc = fb::readJsonFile(file);
    if (!doc.is_object() || !doc.contains("activities") || !doc["activities"].is_array())
        throw LoadError(file, "", "expected {\"activities\": [{\"scene\", \"title\", \"picture\", \"group\"}…]}");
    // Unknown keys are refused, so a misspelt "groups" is reported instead of silently losing its
    // headings.
    for (auto& [k, v] : doc.items())
        if (k != "activities" && k != "groups") throw LoadError(file, "/" + k, "unknown key \"" + k + "\"");

    // Headings wait here by group name until an activity opens the group; one for a group that no
    // activity uses has no effect.
    std::map<std::string, std::string> headings;
    if (doc.contains("groups")) {
        const json& g = doc["groups"];
        if (!g.is_object()) throw LoadError(file, "/groups", "expected {\"group\": \"heading\"…}");
        for (auto& [k, v] : g.items()) {
            if (!v.is_string() || v.get<std::string>().empty())
                throw LoadError(file, "/groups/" + k, "expected the group's heading, a non-empty string");
            headings[k] = v.get<std::string>();
        }
    }

    const auto& build = loader.buildList();
    std::map<std::string, std::string> seen;   // scene → where it was first listed
    std::map<std::string, std::string> gates;  // gate → where it was named
    const json& list = doc["activities"];
    // The cards' pictures are decoded together before the lines are checked one by one.
    std::vector<std::string> pictures;
    // Malformed lines are only skipped here; the loop below meets them again and reports them with
    // their place.
    for (const json& line : list)
        if (line.is_object() && line.contains("picture") && line["picture"].is_string())
            pictures.push_back(line["picture"].get<std::string>());
    fb::SpriteLibrary::instance().prefetch(pictures);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string at = "/activities/" + std::to_string(i);
        const json& line = list[i];
        if (!line.is_object()) throw LoadError(file, at, "expected {\"scene\", \"title\", \"picture\", \"group\"}");
        for (auto& [k, v] : line.items())
            if (k != "scene" && k != "title" && k != "picture" && k != "group" && k != "gate")
                throw LoadError(file, at + "/" + k, "unknown key \"" + k + "\" (scene, title, picture, group, gate)");
        // Fetches a required text of the current line. A missing key is reported at the line, a
        // wrong or empty value at the key itself.
        auto text = [&](const char* key) {
            if (!line.contains(key)) throw LoadError(file, at, std::string("missing \"") + key + "\"");
            const json& v = line[key];
            if (!v.is_string() || v.get<std::string>().empty())
                throw LoadError(file, at + "/" + key, "expected a non-empty string");
            return v.get<std::string>();
        };
        // Braces evaluate left to right, so with several keys missing, scene is reported first,
        // then title, picture and group. The gate stays empty unless the line names one.
        MenuActivity a{text("scene"), text("title"), text("picture"), text("group")};
        if (!loader.isValidName(a.group))
            throw LoadError(file, at + "/group", "\"" + a.group + "\" is not a group name (letters, digits, '_' or '-')");
        if (!loader.isValidName(a.scene))
            throw LoadError(file, at + "/scene", "\"" + a.scene + "\" is not a scene name (letters, digits, '_' or '-')");
        if (!std::filesystem::exists(loader.scenePath(a.scene)))
            throw LoadError(file, at + "/scene", "no scene file for \"" + a.scene + "\"");
        if (std::find(build.begin(), build.end(), a.scene) == build.end())
            throw LoadError(file, at + "/scene", "\"" + a.scene + "\" is not in build.json");
        // The search above has already thrown if the build list is empty, so front() has an
        // element to return. The first entry is taken to be the menu.
        if (a.scene == build.front())
            throw LoadError(file, at + "/scene", "\"" + a.scene + "\" is the menu itself");
        if (auto it = seen.find(a.scene); it != seen.end())
            throw LoadError(file, at + "/scene", "\"" + a.scene + "\" is listed twice (first at " + it->second + ")");
        seen[a.scene] = at;
        // A gate may be left out, but once the key is there it must hold a usable name: an empty
        // string is refused instead of meaning an open card.
        if (line.contains("gate")) {
            a.gate = text("gate");
            if (!loader.isValidName(a.gate))
                throw LoadError(file, at + "/gate", "\"" + a.gate + "\" is not a gate name (letters, digits, '_' or '-')");
            if (isGameKey(a.gate))
                throw LoadError(file, at + "/gate",
                                "\"" + a.gate + "\" is a preference the game keeps for itself; the gate's record would overwrite it");
            if (auto it = gates.find(a.gate); it != gates.end())
                throw LoadError(file, at + "/gate",
                                "\"" + a.gate + "\" is already the gate at " + it->second + "; each gate needs a name of its own");
            gates[a.gate] = at;
        }
        // When the library gives a reason for the failure, that reason is reported; otherwise the
        // message just names the picture.
        std::string fault;
        if (!fb::SpriteLibrary::instance().find(a.picture, &fault))
            throw LoadError(file, at + "/picture", fault.empty() ? "no picture \"" + a.picture + "\"" : fault);

        // Lines of one group need not stand together: groups pop, slime, pop give two groups, with
        // pop holding the first and third activity.
        auto g = std::find_if(out.groups.begin(), out.groups.end(), [&](const MenuGroup& m) { return m.name == a.group; });
        if (g == out.groups.end()) {
            auto h = headings.find(a.group);
            out.groups.push_back({a.group, h != headings.end() ? h->second : headingFor(a.group), {}});
            // push_back may have moved the vector's elements, so the iterator is taken anew before
            // it is used.
            g = out.groups.end() - 1;
        }
        // The move comes last because the group lookup and the error messages above still read
        // from the activity.
        g->activities.push_back(std::move(a));
    }
    return out;
}

}  // namespace game
