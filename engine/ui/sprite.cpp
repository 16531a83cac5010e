/*
 * Turns sprite names into SpriteData records that live in one library, so a Sprite is just a
 * pointer to a record and two sprites are equal when their names led to the same one. A name is
 * looked for among the loaded records, then as an icon glyph, then as a PNG in the search folders,
 * and whatever is found is kept under its name for the next lookup. Prefetching fills the same map
 * ahead of time, decoding on several threads but storing on the calling one. The field reader and
 * writer at the end translate between scene JSON and these pointers.
 */
#include "engine/ui/sprite.hpp"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

// Private to this file, so that other users of stb_image cannot clash with it.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace fb {

namespace {

bool fileExists(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return f.good();
}

// Picture names are relative paths without "..", so a scene file can only
// reach the sprite folders.
bool safePictureName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find("..") != std::string_view::npos) return false;
    // The cast matters because isalnum is undefined for negative values, which a plain char can
    // hold for bytes above 127.
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == '/')) return false;
    return true;
}

// A picture's pixels as RGBA, or none when the file cannot be read (stbi_failure_reason() says why, on
// the thread that asked).
std::vector<std::uint8_t> decodeRgba(const std::string& path, int& w, int& h) {
    int channels = 0;
    // The final 4 makes stb convert every picture to RGBA, whatever channels the file has, so the
    // buffer is exactly w * h * 4 bytes.
    stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!pixels) return {};
    // Widening w first keeps the product out of int arithmetic. The copy lets stb's own buffer be
    // freed straight away.
    std::vector<std::uint8_t> rgba(pixels, pixels + std::size_t(w) * h * 4);
    stbi_image_free(pixels);
    return rgba;
}

}  // namespace

const std::string& Sprite::name() const {
    // The function returns a reference, so the empty name needs storage that outlives the call.
    static const std::string none;
    return data_ ? data_->name : none;
}

Sprite Sprite::named(std::string_view name) {
    std::string fault;
    const SpriteData* d = SpriteLibrary::instance().find(name, &fault);
    if (!d) throw std::invalid_argument(fault);
    return Sprite(d);
}

SpriteLibrary& SpriteLibrary::instance() {
    static SpriteLibrary library;
    return library;
}

SpriteLibrary::SpriteLibrary() {
    // The source tree comes before the build's assets, and pictureFile() takes the first match, so
    // a picture in both is read from the source tree.
    dirs_.push_back(std::string(FIDGET_SOURCE_DIR) + "/assets/sprites");
    dirs_.push_back(std::string(FIDGET_ASSET_DIR) + "/sprites");
    auto procedural = [&](const char* n, SpriteKind k) {
        auto d = std::make_unique<SpriteData>();
        d->name = n;
        d->kind = k;
        sprites_.emplace(n, std::move(d));
    };
    procedural("rect", SpriteKind::Rect);
    procedural("rounded", SpriteKind::Rounded);
    procedural("circle", SpriteKind::Circle);
    procedural("ring", SpriteKind::Ring);
}

void SpriteLibrary::addSearchDir(std::string dir) {
    // A new folder goes to the front and so overrides the earlier ones. Pictures already loaded
    // stay as they are; only the listing behind hasPictureFile() is dropped, to be rebuilt on its
    // next call.
    dirs_.insert(dirs_.begin(), std::move(dir));
    pictureFiles_.reset();
}

std::string SpriteLibrary::pictureFile(std::string_view name) const {
    for (const std::string& dir : dirs_)
        if (std::string path = dir + "/" + std::string(name) + ".png"; fileExists(path)) return path;
    return {};
}

bool SpriteLibrary::hasPictureFile(std::string_view name) {
    if (!pictureFiles_) {
        namespace fs = std::filesystem;
        // Set before the scan, so that even an empty result counts as listed and the folders are
        // not walked again on each call.
        pictureFiles_.emplace();
        for (const std::string& dir : dirs_) {
            std::error_code ec;
            for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
                 it.increment(ec))
                if (it->path().extension() == ".png" && it->is_regular_file(ec))
                    pictureFiles_->insert(fs::relative(it->path(), dir, ec).replace_extension().generic_string());
        }
    }
    return pictureFiles_->count(name) > 0;
}

const SpriteData* SpriteLibrary::find(std::string_view name, std::string* fault) {
    if (auto it = sprites_.find(name); it != sprites_.end()) return it->second.get();
    // Failures are not remembered, so a later call for the same name looks again and can succeed
    // once a folder or glyph has been added.
    auto fail = [&](std::string why) -> const SpriteData* {
        if (fault) *fault = std::move(why);
        return nullptr;
    };
    if (name.substr(0, 5) == "icon/") {
        // Glyphs are looked up when first asked for: game content registers
        // its own before main(), after this library may already exist.
        if (const IconGlyph* glyph = findIcon(name.substr(5))) {
            auto d = std::make_unique<SpriteData>();
            d->name = std::string(name);
            d->kind = SpriteKind::Icon;
            d->icon = glyph;
            // The record is owned by a unique_ptr, so this address stays good after the move and
            // while the map grows.
            const SpriteData* raw = d.get();
            sprites_.emplace(std::string(name), std::move(d));
            return raw;
        }
        std::string all;
        for (const std::string& n : iconNames()) all += (all.empty() ? "" : ", ") + n;
        return fail("no icon \"" + std::string(name.substr(5)) + "\" (there are: " + all + ")");
    }
    if (!safePictureName(name))
        return fail("\"" + std::string(name) + "\" is not a sprite name (letters, digits, _ - . / and no \"..\")");
    if (const std::string path = pictureFile(name); !path.empty()) {
        int w = 0, h = 0;
        std::vector<std::uint8_t> rgba = decodeRgba(path, w, h);
        if (rgba.empty()) return fail("cannot read the picture " + path + ": " + stbi_failure_reason());
        return addPicture(name, w, h, std::move(rgba));
    }
    return fail("no sprite \"" + std::string(name) +
                "\": not a shape (rect, rounded, circle, ring), not an icon/…, and no " + std::string(name) +
                ".png in the sprite folders");
}

// The name must not be in sprites_ yet, since emplace would keep the old record and destroy the
// new one that is returned here. find() has just missed it, and prefetch() skips loaded and
// repeated names.
const SpriteData* SpriteLibrary::addPicture(std::string_view name, int w, int h, std::vector<std::uint8_t> rgba) {
    auto d = std::make_unique<SpriteData>();
    d->name = std::string(name);
    d->kind = SpriteKind::Picture;
    // Ids start one above the atlas's id, so a picture never shares an id with the atlas or
    // another picture.
    d->texture.id = nextTexture_++;
    d->texture.name = d->name;
    d->texture.width = w;
    d->texture.height = h;
    d->texture.rgba = std::move(rgba);
    d->texture.version = 1;
    const SpriteData* raw = d.get();
    sprites_.emplace(std::string(name), std::move(d));
    return raw;
}

void SpriteLibrary::prefetch(const std::vector<std::string>& names) {
    struct Decode {
        std::string name, path;
        int w = 0, h = 0;
        std::vector<std::uint8_t> rgba;  // empty when the picture could not be read
    };
    std::vector<Decode> work;
    for (const std::string& name : names) {
        if (sprites_.count(name) || name.starts_with("icon/") || !safePictureName(name)) continue;
        // A name listed twice is decoded once, which also keeps addPicture() from being given it
        // twice.
        if (std::any_of(work.begin(), work.end(), [&](const Decode& d) { return d.name == name; })) continue;
        if (std::string path = pictureFile(name); !path.empty()) work.push_back({name, std::move(path)});
    }
    // Each worker also copies its pixels out, so that filling the new memory is shared out too.
    auto decode = [](Decode& d) { d.rgba = decodeRgba(d.path, d.w, d.h); };
#ifdef __EMSCRIPTEN__
    // The browser build runs on one thread.
    for (Decode& d : work) decode(d);
#else
    // fetch_add hands each index to exactly one worker, so no two threads write the same Decode. A
    // worker stops at the first index past the end. The work list must not change size while they
    // run.
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < work.size();) decode(work[i]);
    };
    // hardware_concurrency() may return 0 when the count is unknown.
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> helpers;
    // Counting starts at 1 because the calling thread works too: 8 cores and 3 pictures give two
    // helpers, and one picture or none gives no helper. The total is capped at 16 threads.
    for (std::size_t i = 1; i < std::min({cores, work.size(), std::size_t(16)}); ++i) helpers.emplace_back(worker);
    worker();
    // The joins must come before the results are read: they make the helpers' writes visible here,
    // and the helpers refer to locals of this function.
    for (std::thread& t : helpers) t.join();
#endif
    // A picture that failed to decode is left for find(), which reports why.
    for (Decode& d : work)
        if (!d.rgba.empty()) addPicture(d.name, d.w, d.h, std::move(d.rgba));
}

void FieldTraits<Sprite>::read(Sprite& v, const nlohmann::json& j, ReadContext& ctx) {
    if (j.is_null()) {
        v = Sprite();
        return;
    }
    if (!j.is_string()) ctx.fail("expected a sprite name or null");
    std::string fault;
    const SpriteData* d = SpriteLibrary::instance().find(j.get<std::string>(), &fault);
    if (!d) ctx.fail(fault);
    v = Sprite(d);
}

nlohmann::json FieldTraits<Sprite>::write(const Sprite& v, const WriteContext&) {
    // The counterpart of read(): an empty sprite is written as null, which reads back as empty.
    return v.valid() ? nlohmann::json(v.name()) : nlohmann::json(nullptr);
}

}  // namespace fb
