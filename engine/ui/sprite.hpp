#pragma once
// Sprites: what a UI image shows, found by name.
//
//   "rect", "rounded", "circle", "ring"   procedural shapes (the image's
//                                         cornerRadius and thickness size them)
//   "icon/home", "icon/replay", …         icon glyphs (see icons.hpp)
//   anything else, e.g. "ads/banner1"     a PNG: assets/sprites/ads/banner1.png
//                                         in the source tree or the build's assets
//
// Behaviours keep sprites in fields (`std::vector<Sprite> vibrateSp;`), written
// in scene files as the name; an unknown name is a load error. Pictures are
// loaded once per process and kept.
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/fields/field_traits.hpp"
#include "engine/ui/icons.hpp"
#include "engine/ui/ui_draw_list.hpp"

namespace fb {

enum class SpriteKind { Rect, Rounded, Circle, Ring, Icon, Picture };

struct SpriteData {
    std::string name;
    SpriteKind kind = SpriteKind::Rect;
    const IconGlyph* icon = nullptr;  // kind Icon
    UITexture texture;       // kind Picture: the RGBA pixels
};

class Sprite {
public:
    Sprite() = default;
    explicit Sprite(const SpriteData* data) : data_(data) {}
    // The sprite of that name; throws std::invalid_argument when there is none.
    static Sprite named(std::string_view name);

    bool valid() const { return data_ != nullptr; }
    explicit operator bool() const { return valid(); }
    // "" for no sprite.
    const std::string& name() const;
    SpriteKind kind() const { return data_ ? data_->kind : SpriteKind::Rect; }
    const SpriteData* data() const { return data_; }
    bool operator==(const Sprite& o) const { return data_ == o.data_; }

private:
    const SpriteData* data_ = nullptr;
};

class SpriteLibrary {
public:
    static SpriteLibrary& instance();

    // Null when no sprite has that name; *fault then says why.
    const SpriteData* find(std::string_view name, std::string* fault = nullptr);
    // Decodes the pictures of these names that are not loaded yet, side by side on the machine's cores,
    // so that a screen of many pictures (the menu's cards) opens without decoding them one after the
    // other. Names that are shapes, icons or missing are skipped: find() still reports those.
    void prefetch(const std::vector<std::string>& names);
    // Whether a picture file of that name is in the sprite folders ("menu/popit" for menu/popit.png); the
    // folders are listed once, and again after a folder is added.
    bool hasPictureFile(std::string_view name);
    // Pictures are looked for in these directories, in order.
    void addSearchDir(std::string dir);
    const std::vector<std::string>& searchDirs() const { return dirs_; }

private:
    SpriteLibrary();
    // The file of the picture of that name in the first folder that has it; "" when none does.
    std::string pictureFile(std::string_view name) const;
    // Keeps a decoded picture.
    const SpriteData* addPicture(std::string_view name, int w, int h, std::vector<std::uint8_t> rgba);
    std::map<std::string, std::unique_ptr<SpriteData>, std::less<>> sprites_;
    std::vector<std::string> dirs_;
    std::optional<std::set<std::string, std::less<>>> pictureFiles_;
    int nextTexture_ = kUIAtlasTexture + 1;
};

// A sprite field: the sprite's name, or null for none.
template <>
struct FieldTraits<Sprite> {
    static void read(Sprite& v, const nlohmann::json& j, ReadContext& ctx);
    static nlohmann::json write(const Sprite& v, const WriteContext&);
};

}  // namespace fb
