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
    // Pictures are looked for in these directories, in order.
    void addSearchDir(std::string dir);
    const std::vector<std::string>& searchDirs() const { return dirs_; }

private:
    SpriteLibrary();
    std::map<std::string, std::unique_ptr<SpriteData>, std::less<>> sprites_;
    std::vector<std::string> dirs_;
    int nextTexture_ = kUIAtlasTexture + 1;
};

// A sprite field: the sprite's name, or null for none.
template <>
struct FieldTraits<Sprite> {
    static void read(Sprite& v, const nlohmann::json& j, ReadContext& ctx);
    static nlohmann::json write(const Sprite& v, const WriteContext&);
};

}  // namespace fb
