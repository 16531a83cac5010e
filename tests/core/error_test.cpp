// A fault found by code that knows no file is placed once, by the reader that
// knows it, and keeps its place from then on.
#include "engine/core/error.hpp"

#include <gtest/gtest.h>

namespace fb::test {
namespace {

TEST(LoadError, AnUnplacedFaultIsPlacedUnderThePathOfThePartItCameFrom) {
    const LoadError found = LoadError::unplaced("/radius", "a radius must not be negative");
    EXPECT_FALSE(found.placed());
    EXPECT_EQ(found.file(), "");
    const LoadError placed = found.placedIn("scenes/popit.json", "/objects/3/components/1");
    EXPECT_TRUE(placed.placed());
    EXPECT_EQ(placed.file(), "scenes/popit.json");
    EXPECT_EQ(placed.jsonPath(), "/objects/3/components/1/radius");
    EXPECT_EQ(placed.fault(), "a radius must not be negative");
    EXPECT_STREQ(placed.what(), "scenes/popit.json: at /objects/3/components/1/radius: a radius must not be negative");
}

TEST(LoadError, APlacedFaultKeepsItsPlaceWhenAnOuterReaderPlacesItAgain) {
    // A template's own fault names the template file, not the scene that uses it.
    const LoadError inTemplate("scenes/templates/HomeBar.json", "/components/0/vibrate", "names no object");
    const LoadError again = inTemplate.placedIn("scenes/popit.json", "/objects/0");
    EXPECT_EQ(again.file(), "scenes/templates/HomeBar.json");
    EXPECT_EQ(again.jsonPath(), "/components/0/vibrate");
    EXPECT_STREQ(again.what(), inTemplate.what());
}

TEST(LoadError, AFaultOfNoFileSaysSo) {
    EXPECT_STREQ(LoadError::unplaced("", "\"a b\" is not a scene name").what(), "<input>: \"a b\" is not a scene name");
}

}  // namespace
}  // namespace fb::test
