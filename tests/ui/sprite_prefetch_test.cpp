// Pictures decoded ahead (side by side) are the pictures find() would have read, and a name prefetch
// cannot read is left for find() to report.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/image.hpp"
#include "engine/ui/sprite.hpp"
#include "tests/support/temp_dir.hpp"

namespace fb::test {
namespace {

// The library lives for the whole process: each test's pictures sit in a folder named after its own
// temporary directory, so no test sees another's.
struct PictureFolder {
    // Must stay declared before sub, because members are initialised in order and sub is taken
    // from this path.
    TempDir tmp;
    std::string sub = std::filesystem::path(tmp.path()).filename().string();

    // Gives the name as the library knows it: relative to the search folder and without ".png".
    std::string name(const std::string& picture) const { return sub + "/" + picture; }
    // Green tells the pictures apart, while blue holds the byte offset of its pixel and so shows
    // whether pixels are in their right places.
    void writePicture(const std::string& picture, int w, int h, std::uint8_t green) const {
        Image img(w, h);
        std::vector<std::uint8_t>& px = img.pixels;
        for (std::size_t i = 0; i < px.size(); i += 4) {
            px[i] = 200;
            px[i + 1] = green;
            px[i + 2] = std::uint8_t(i);
            px[i + 3] = 255;
        }
        std::filesystem::create_directories(std::filesystem::path(tmp.path()) / sub);
        writePng(img, tmp.file(name(picture) + ".png"));
    }
};

TEST(SpritePrefetch, DecodesWhatFindWouldAndLeavesFaultsToFind) {
    PictureFolder f;
    // Widths run from 7 to 18 and greens from 0 to 220, so a mix-up between pictures shows in both
    // size and colour.
    for (int i = 0; i < 12; ++i) f.writePicture("card" + std::to_string(i), 7 + i, 5, std::uint8_t(20 * i));
    f.tmp.write(f.name("broken") + ".png", "not a picture");
    SpriteLibrary& sprites = SpriteLibrary::instance();
    sprites.addSearchDir(f.tmp.path());

    // Besides good pictures the list has a repeated name, a missing file, an unreadable one and
    // two names with no picture written for them; prefetch has to get through them all.
    std::vector<std::string> names = {f.name("card0"), f.name("card0"), f.name("missing"), f.name("broken"), "icon/home",
                                      "rect"};
    for (int i = 1; i < 12; ++i) names.push_back(f.name("card" + std::to_string(i)));
    sprites.prefetch(names);
    // Gone from the disk: what find() gives now was decoded ahead.
    for (int i = 0; i < 12; ++i) std::filesystem::remove(f.tmp.file(f.name("card" + std::to_string(i)) + ".png"));

    for (int i = 0; i < 12; ++i) {
        const SpriteData* d = sprites.find(f.name("card" + std::to_string(i)));
        ASSERT_NE(d, nullptr) << i;
        EXPECT_EQ(d->kind, SpriteKind::Picture);
        EXPECT_EQ(d->texture.width, 7 + i);
        EXPECT_EQ(d->texture.height, 5);
        ASSERT_EQ(d->texture.rgba.size(), std::size_t(7 + i) * 5 * 4);
        EXPECT_EQ(d->texture.rgba[1], 20 * i) << "picture " << i << " holds another's pixels";
        // This is the blue of the fourth pixel, whose bytes begin at offset 4 * 3 = 12.
        EXPECT_EQ(d->texture.rgba[4 * 3 + 2], 12);
    }
    std::string fault;
    // The broken file is still on the disk, so its message must differ from the one for a name
    // with no file at all.
    EXPECT_EQ(sprites.find(f.name("broken"), &fault), nullptr);
    EXPECT_NE(fault.find("cannot read the picture"), std::string::npos) << fault;
    EXPECT_EQ(sprites.find(f.name("missing"), &fault), nullptr);
    EXPECT_NE(fault.find("no sprite"), std::string::npos) << fault;
    EXPECT_NE(sprites.find("icon/home"), nullptr);
}

TEST(SpritePrefetch, KnowsThePictureFilesOfEveryFolderIncludingOnesAddedLater) {
    PictureFolder first, later;
    first.writePicture("a", 2, 2, 1);
    SpriteLibrary& sprites = SpriteLibrary::instance();
    sprites.addSearchDir(first.tmp.path());
    EXPECT_TRUE(sprites.hasPictureFile(first.name("a")));
    EXPECT_FALSE(sprites.hasPictureFile(first.name("b")));
    // Names carry no extension, so adding one makes a different, unknown name.
    EXPECT_FALSE(sprites.hasPictureFile(first.name("a") + ".png"));
    EXPECT_FALSE(sprites.hasPictureFile("rect"));

    later.writePicture("b", 2, 2, 1);
    // The file exists, but its folder is not searched yet. Asking now also shows that a "no" is
    // not remembered once the folder is added.
    EXPECT_FALSE(sprites.hasPictureFile(later.name("b")));
    sprites.addSearchDir(later.tmp.path());
    EXPECT_TRUE(sprites.hasPictureFile(later.name("b")));
    // Adding a folder must not drop what is known of the earlier ones.
    EXPECT_TRUE(sprites.hasPictureFile(first.name("a")));
}

}  // namespace
}  // namespace fb::test
