/*
 * Renders small scenes into a 64×64 offscreen target and compares chosen pixels with colours
 * worked out by hand, once under desktop GL 3.3 core and once under GLES 3.0. A test usually
 * starts from baseList(), adds items, quads or billboards, and passes the list to the fixture's
 * draw(), which renders and reads the picture back. Where a picture cannot tell whether work was
 * repeated, the tests read the renderer's running counters instead. Images count rows from the
 * top, while screen quads and glReadPixels count from the bottom, so some tests flip y.
 */
#include "engine/render/gl_renderer.hpp"

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <cstdio>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/gl_context.hpp"
#include "engine/render/procedural_mesh.hpp"
#include "engine/render/procedural_shapes.hpp"
#include "toys/music/music_meshes.hpp"
#include "toys/pop/pop_meshes.hpp"

namespace fb {

// GoogleTest finds this by argument-dependent lookup, so it stands directly in fb; inside the
// unnamed namespace below, that lookup would not see it.
static void PrintTo(GlApi api, std::ostream* os) { *os << (api == GlApi::Desktop33 ? "GL 3.3 core" : "GLES 3.0"); }

namespace {

// Channels are int rather than bytes so that a failure message streams them as numbers and not as
// characters.
struct Rgb {
    int r, g, b;
};

// Drops alpha. The y here is an image row, so 0 is the top of the picture.
Rgb pixel(const Image& img, int x, int y) {
    const std::uint8_t* p = img.at(x, y);
    return {p[0], p[1], p[2]};
}

::testing::AssertionResult near(Rgb got, Rgb want, int tolerance) {
    // Each channel is judged alone and the bound is inclusive: with a tolerance of 2, a channel of
    // 253 passes for 255 and 252 does not.
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << "), want ("
                                         << want.r << ", " << want.g << ", " << want.b << ") ±" << tolerance;
}

// Each call makes a separate mesh object, so a test that is about sharing calls this once and
// reuses the pointer.
MeshPtr share(MeshData m) { return std::make_shared<const MeshData>(std::move(m)); }

// The size given here must match the renderer's, or the aspect ratio stretches the picture. At the
// origin, 3 units from the eye, the 45° view reaches 3 × tan 22.5°, about 1.24 units, above and
// below the centre.
RenderList baseList(int w, int h) {
    RenderList list;
    // The cast comes before the division: 40 by 24 gives 1.67, where integer division would give
    // 1.
    list.camera = RenderCamera::lookAt({0, 0, 3}, {0, 0, 0}, {0, 1, 0}, 45.0f, float(w) / h);
    // Both ends are pure blue, so a pixel that nothing covers reads (0, 0, 255). Many tests use
    // that value as the sign of an empty spot.
    list.backdrop = {{0, 0, 1}, {0, 0, 1}};
    return list;
}

// A failure to get a context fails these tests: a machine that cannot render
// must not pass as one whose pictures are right.
class Rendering : public ::testing::TestWithParam<GlApi> {
protected:
    static constexpr int kSize = 64;

    // The fatal assertions matter: when SetUp fails this way GoogleTest skips the test body, so no
    // test dereferences a null renderer.
    void SetUp() override {
        ASSERT_NO_THROW(context_ = GlContext::createOffscreen(GetParam())) << "no offscreen GL context";
        RendererOptions o;
        o.width = o.height = kSize;
        o.shadowMapSize = 1024;
        ASSERT_NO_THROW(renderer_ = std::make_unique<GlRenderer>(*context_, o));
    }

    // The renderer lives on between calls within one test, so its counters add up over several
    // draws; the fixture is rebuilt for the next test.
    Image draw(const RenderList& list) {
        renderer_->render(list);
        return renderer_->readPixels();
    }

    // Declared before the renderer because members are destroyed in reverse order: the renderer,
    // built on this context, goes first.
    std::unique_ptr<GlContext> context_;
    std::unique_ptr<GlRenderer> renderer_;
};

TEST_P(Rendering, RedCubeInFrontOfTheCameraOnABlueBackdrop) {
    RenderList list = baseList(kSize, kSize);
    list.items.push_back({share(makeRoundedBox({Vec3(1), 0.0f, 1})), nullptr, Mat4(1), {}});
    list.items.back().material.baseColor = {1, 0, 0, 1};
    const Image img = draw(list);
    ASSERT_EQ(img.width, kSize);
    ASSERT_EQ(img.height, kSize);
    const Rgb centre = pixel(img, kSize / 2, kSize / 2);
    // Shading changes the red and lets some light into green and blue, so the cube gets loose
    // bounds, while the unlit backdrop in the corners is checked almost exactly.
    EXPECT_GT(centre.r, 140);
    EXPECT_LT(centre.g, 60);
    EXPECT_LT(centre.b, 80);
    EXPECT_TRUE(near(pixel(img, 1, 1), {0, 0, 255}, 2));
    EXPECT_TRUE(near(pixel(img, kSize - 2, kSize - 2), {0, 0, 255}, 2));
    // SetUp leaves the sample count unset, so this holds the default to four.
    EXPECT_EQ(renderer_->samples(), 4);
}

TEST_P(Rendering, BackdropIsAVerticalGradientInSrgb) {
    RenderList list = baseList(kSize, kSize);
    // The top colour comes first. 0.8 × 255 is 204 and 0.2 × 255 is 51. Half way down, red is (1.0
    // + 0.2) / 2 = 0.6, or 153; a mix in linear light would give about 190 and fail.
    list.backdrop = {{1.0f, 0.8f, 0.2f}, {0.2f, 0.4f, 0.6f}};
    const Image img = draw(list);
    EXPECT_TRUE(near(pixel(img, 10, 0), {255, 204, 51}, 6));
    EXPECT_TRUE(near(pixel(img, 10, kSize - 1), {51, 102, 153}, 6));
    // Half way down the screen the colour is half way in sRGB terms.
    EXPECT_TRUE(near(pixel(img, 10, kSize / 2), {153, 153, 102}, 6));
}

TEST_P(Rendering, UploadsAMeshOnceAndAnInstanceOnlyWhenItsWeightsChange) {
    RenderList list = baseList(kSize, kSize);
    auto button = share(game::makeButton({}));
    // Built on the same mesh pointer as the plain item, which is what lets one mesh upload serve
    // both.
    auto pressed = std::make_shared<MeshInstance>(button);
    list.items.push_back({button, nullptr, glm::translate(Mat4(1), Vec3(-0.6f, 0, 0)), {}});
    list.items.push_back({nullptr, pressed, glm::translate(Mat4(1), Vec3(0.6f, 0, 0)), {}});
    draw(list);
    draw(list);
    EXPECT_EQ(renderer_->stats().meshUploads, 1u) << "the instance shares the mesh's buffers";
    EXPECT_EQ(renderer_->stats().instanceUploads, 1u);
    // A real change costs one more instance upload, taken by the first of the next two draws; the
    // second must find nothing new.
    pressed->setBlendWeight(0, 100);
    draw(list);
    draw(list);
    EXPECT_EQ(renderer_->stats().instanceUploads, 2u);
    // Setting the weight it already has must not count as a change, or an animation holding still
    // would upload vertices each frame.
    pressed->setBlendWeight(0, 100);
    draw(list);
    EXPECT_EQ(renderer_->stats().instanceUploads, 2u);
}

TEST_P(Rendering, BlendShapeWeightsReachThePicture) {
    // A bubble seen edge on: popped, its dome no longer covers the pixel above the sheet.
    RenderList list = baseList(kSize, kSize);
    list.camera = RenderCamera::lookAt({0, 0.0f, 2.2f}, {0, 0.0f, 0}, {0, 1, 0}, 40.0f, 1.0f);
    auto bubble = std::make_shared<MeshInstance>(share(game::makeBubble({})));
    list.items.push_back({nullptr, bubble, Mat4(1), {}});
    list.items.back().material.baseColor = {1, 1, 0, 1};
    // The dome's top, 0.2 above the sheet's middle, projects about this far above the centre.
    const int row = kSize / 2 - int(0.2f / (2.2f * std::tan(glm::radians(20.0f))) * kSize / 2);
    // The row comes to 25: 0.2 / (2.2 × tan 20°) is about 0.25 of the half height, 7.99 pixels,
    // cut to 7, and 32 − 7 = 25. Smaller rows are higher on the screen.
    const Rgb dome = pixel(draw(list), kSize / 2, row);
    // Yellow over blue differs from the backdrop in both channels: much red and little blue mean
    // the dome covers this pixel.
    EXPECT_GT(dome.r, 120);
    EXPECT_LT(dome.b, 100);
    bubble->setBlendWeight(0, 100);
    EXPECT_TRUE(near(pixel(draw(list), kSize / 2, row), {0, 0, 255}, 2));
}

TEST_P(Rendering, RewrittenPositionsReachThePicture) {
    RenderList list = baseList(kSize, kSize);
    auto slime = std::make_shared<MeshInstance>(share(makeSphere(0.5f, 24, 12)));
    list.items.push_back({nullptr, slime, Mat4(1), {}});
    list.items.back().material.baseColor = {0.3f, 1, 0.3f, 1};
    EXPECT_GT(pixel(draw(list), kSize / 2, kSize / 2).g, 120);
    // Copied out first, because the instance's own positions are about to be replaced.
    std::vector<Vec3> squashed(slime->positions().begin(), slime->positions().end());
    // The sphere's y runs from -0.5 to 0.5, so the result runs from -0.45 to -0.35. That lies
    // wholly below the camera's axis, and the centre pixel must show the backdrop again.
    for (Vec3& p : squashed) p.y = p.y * 0.1f - 0.4f;  // flattened to the bottom
    slime->setPositions(squashed);
    EXPECT_TRUE(near(pixel(draw(list), kSize / 2, kSize / 2), {0, 0, 255}, 2));
}

TEST_P(Rendering, SeeThroughItemsBlendOverWhatIsBehind) {
    RenderList list = baseList(kSize, kSize);
    list.ambient.intensity = 0;
    list.light.intensity = 0;
    // Unlit, the quad shows only its faint rim; make it emit nothing but its
    // alpha: black at half opacity over the backdrop halves the backdrop's light.
    list.items.push_back({share(makePlane({4, 4}, 1)), nullptr,
                          glm::rotate(Mat4(1), glm::radians(90.0f), Vec3(1, 0, 0)), {}});
    // At alpha 0.5 the black quad adds nothing and keeps 1 − 0.5 of the backdrop's linear blue.
    list.items.back().material.baseColor = {0, 0, 0, 0.5f};
    list.items.back().material.doubleSided = true;
    list.ambient.sky = list.ambient.ground = {0, 0, 0, 1};
    const Rgb c = pixel(draw(list), kSize / 2, kSize / 2);
    // Half of linear 1.0 is sRGB 188.
    EXPECT_TRUE(near(c, {0, 0, 188}, 4));
}

TEST_P(Rendering, SeeThroughItemsAreDrawnBackToFront) {
    RenderList list = baseList(kSize, kSize);
    list.ambient.intensity = 0;
    list.light.intensity = 0;
    auto plane = share(makePlane({4, 4}, 1));
    // Turns the plane's +y face towards the camera on +z. As the right-hand factor in the products
    // below it acts first, so the shifts of 0.5 and -0.5 are along world z and put the planes 2.5
    // and 3.5 units from the eye.
    const Mat4 facing = glm::rotate(Mat4(1), glm::radians(90.0f), Vec3(1, 0, 0));
    // The near one comes first in the list; drawn in list order, the far one
    // would cover it.
    DrawItem nearItem{plane, nullptr, glm::translate(Mat4(1), Vec3(0, 0, 0.5f)) * facing, {}};
    nearItem.material.baseColor = {0, 0, 0, 0.9f};
    nearItem.material.doubleSided = true;
    DrawItem farItem{plane, nullptr, glm::translate(Mat4(1), Vec3(0, 0, -0.5f)) * facing, {}};
    farItem.material.baseColor = {0, 0, 0, 0.5f};
    farItem.material.doubleSided = true;
    list.items = {nearItem, farItem};
    const Rgb c = pixel(draw(list), kSize / 2, kSize / 2);
    // Linear light through both: 1 × 0.5 × 0.1 = 0.05, sRGB 63.
    EXPECT_TRUE(near(c, {0, 0, 63}, 4));
}

// Looking straight down at a floor, with a ball above it to the right and the
// light slanting towards -x, the ball's shadow falls on the middle of the picture.
RenderList ballOverFloor(int size) {
    RenderList list = baseList(size, size);
    // Looking straight down makes +y parallel to the view, which cannot serve as the up vector;
    // with -z as up, world +x runs to the right of the picture.
    list.camera = RenderCamera::lookAt({0, 4, 0}, {0, 0, 0}, {0, 0, -1}, 50.0f, 1.0f);
    // This is the way the light travels. From the ball at (1, 1, 0) it goes down one unit and left
    // one unit, and meets the floor at the origin, the middle of the picture.
    list.light.direction = {-1.0f, -1.0f, 0};
    list.items.push_back({share(makePlane({6, 6}, 1)), nullptr, Mat4(1), {}});
    list.items.back().material.castsShadow = false;
    list.items.push_back({share(makeSphere(0.4f, 24, 12)), nullptr, glm::translate(Mat4(1), Vec3(1, 1, 0)), {}});
    return list;
}

TEST_P(Rendering, KeyLightCastsASoftShadowOnTheFloor) {
    RenderList list = ballOverFloor(kSize);
    const Image img = draw(list);
    const Rgb shadowed = pixel(img, kSize / 2, kSize / 2);
    // Row 8 looks at the floor about 1.4 units from the middle, well clear of the shadow of a ball
    // with radius 0.4.
    const Rgb lit = pixel(img, kSize / 2, kSize / 8);
    EXPECT_LT(shadowed.r + 40, lit.r) << "no shadow under the ball";
    EXPECT_GT(shadowed.r, 20) << "the shadow should not be black: ambient still reaches it";
    EXPECT_EQ(renderer_->stats().shadowCasters, 1) << "the floor does not cast";
    // Soft: the shadow's rim lies between shadow and light.
    int between = 0;
    for (int x = kSize / 2; x < kSize; ++x) {
        const int r = pixel(img, x, kSize / 2).r;
        // Adds one for a pixel more than 10 levels above the shadow's centre and more than 10
        // below the lit floor, so small unevenness in either does not pass for a soft edge.
        between += r > shadowed.r + 10 && r < lit.r - 10;
    }
    EXPECT_GE(between, 2) << "the shadow's edge is hard";

    // The same pixel with shadows off must turn brighter, which shows that the darkness came from
    // the shadow and not from the shading.
    list.light.shadows = false;
    EXPECT_GT(pixel(draw(list), kSize / 2, kSize / 2).r, shadowed.r + 40);
}

TEST_P(Rendering, TheShadowMapIsDrawnAgainOnlyWhenACasterOrTheLightMoves) {
    RenderList list = ballOverFloor(kSize);
    const Image first = draw(list);
    // Taken after the first draw, which had to fill the map; the checks below count from here.
    const std::uint64_t start = renderer_->stats().shadowMapRenders;
    draw(list);
    list.items[0].material.baseColor = {0.9f, 0.9f, 0.8f, 1};  // the floor casts nothing
    draw(list);
    EXPECT_EQ(renderer_->stats().shadowMapRenders, start) << "nothing that casts changed";
    // Puts the floor's colour back, since the comparison of whole pictures further down needs the
    // very scene of the first draw.
    list.items[0].material.baseColor = {1, 1, 1, 1};

    // From (-1, 1, 0) the shadow lands at x = -2, outside the view, which reaches about 1.87 units
    // from the middle at floor level. The centre must therefore be lit.
    list.items[1].model = glm::translate(Mat4(1), Vec3(-1, 1, 0));
    const Image moved = draw(list);
    EXPECT_EQ(renderer_->stats().shadowMapRenders, start + 1);
    EXPECT_GT(pixel(moved, kSize / 2, kSize / 2).r, pixel(first, kSize / 2, kSize / 2).r + 40)
        << "the old shadow is still on the floor";
    // Going back to an earlier place still costs a new map: the count rises to start + 2. The
    // picture must then match the first byte for byte, with no trace of the position in between.
    list.items[1].model = glm::translate(Mat4(1), Vec3(1, 1, 0));
    const Image back = draw(list);
    EXPECT_EQ(renderer_->stats().shadowMapRenders, start + 2);
    EXPECT_EQ(back.pixels, first.pixels);

    list.light.direction = {-1.0f, -1.2f, 0.1f};
    draw(list);
    EXPECT_EQ(renderer_->stats().shadowMapRenders, start + 3) << "the light turned";
    EXPECT_EQ(renderer_->stats().shadowCasters, 1);
}

TEST_P(Rendering, ShadowCatcherShowsOnlyTheShadow) {
    RenderList list = ballOverFloor(kSize);
    // The floor becomes a catcher: where light reaches it the backdrop shows through unchanged,
    // and where the ball blocks the light the blue gets darker.
    list.items[0].material.shadowCatcher = true;
    const Image img = draw(list);
    EXPECT_TRUE(near(pixel(img, kSize / 2, kSize / 8), {0, 0, 255}, 2)) << "the catcher hides the backdrop";
    EXPECT_LT(pixel(img, kSize / 2, kSize / 2).b, 200) << "no shadow on the catcher";
}

TEST_P(Rendering, ScreenQuadsDrawRoundedRectsEllipsesAndTexturesInPixelCoordinates) {
    RenderList list = baseList(kSize, kSize);
    ScreenQuad rect;
    rect.min = {0, 0};
    rect.max = {32, 32};
    // The corner's circle is centred on (12, 12). Pixel (1, 1) has its middle at (1.5, 1.5), about
    // 14.8 away and so outside the radius of 12, while (16, 1) lies beyond the corner on the
    // straight edge.
    rect.cornerRadius = 12;
    rect.color = {0, 1, 0, 1};
    ScreenQuad ellipse;
    ellipse.shape = ScreenQuad::Shape::Ellipse;
    ellipse.min = {32, 32};
    // The box gives a centre of (48, 40) and half axes of 16 and 8. For pixel (34, 34), (13.5 /
    // 16)² + (5.5 / 8)² is about 1.18, more than 1, so it lies outside the ellipse.
    ellipse.max = {64, 48};
    ellipse.color = {1, 0, 0, 1};
    auto checker = std::make_shared<Image>(2, 2);
    // Four RGBA texels, the top row first: white, black, then black, white.
    const std::uint8_t texels[16] = {255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255};
    std::copy(texels, texels + 16, checker->pixels.begin());
    ScreenQuad textured;
    textured.min = {0, 40};
    // On a 20-pixel quad each texel covers 10 by 10 pixels, so the probes at offsets 5 and 15 fall
    // in the middle of the quadrants, where filtering mixes in least.
    textured.max = {20, 60};
    textured.texture = checker;
    list.screenQuads = {rect, ellipse, textured};
    const Image img = draw(list);
    // Screen y runs up from the bottom; image rows run down from the top.
    auto at = [&](int x, int yUp) { return pixel(img, x, kSize - 1 - yUp); };
    EXPECT_TRUE(near(at(16, 16), {0, 255, 0}, 2));
    EXPECT_TRUE(near(at(1, 1), {0, 0, 255}, 2)) << "the rounded corner is cut away";
    EXPECT_TRUE(near(at(16, 1), {0, 255, 0}, 2)) << "but the straight edge is not";
    EXPECT_TRUE(near(at(48, 40), {255, 0, 0}, 2));
    EXPECT_TRUE(near(at(34, 34), {0, 0, 255}, 2)) << "the ellipse leaves its box's corner";
    // Filtering blends a little of the neighbours in; the quadrants stay clear.
    EXPECT_GT(at(5, 55).g, 200) << "the texture's top-left texel is white";
    EXPECT_LT(at(15, 55).g, 100);
    EXPECT_LT(at(5, 45).g, 100);
    EXPECT_GT(at(15, 45).g, 200);
}

TEST_P(Rendering, ScreenQuadsRotateAboutTheirCentre) {
    RenderList list = baseList(kSize, kSize);
    ScreenQuad bar;
    bar.min = {8, 28};
    bar.max = {56, 36};
    bar.color = {1, 1, 1, 1};
    // Degrees. The bar is 48 by 8 around (32, 32), so a quarter turn makes it span x 28 to 36 and
    // y 8 to 56. The first probe is covered only after the turn, the second only before it.
    bar.rotation = 90;
    list.screenQuads = {bar};
    const Image img = draw(list);
    EXPECT_TRUE(near(pixel(img, 32, 10), {255, 255, 255}, 2));
    EXPECT_TRUE(near(pixel(img, 12, 32), {0, 0, 255}, 2));
}

TEST_P(Rendering, BillboardsAreSoftRoundDotsFacingTheCamera) {
    RenderList list = baseList(kSize, kSize);
    list.billboards.push_back({{0, 0, 0}, 1.0f, {1, 0, 0, 1}, 0.0f});
    const Image img = draw(list);
    EXPECT_TRUE(near(pixel(img, kSize / 2, kSize / 2), {255, 0, 0}, 3));
    // The dot's diameter of 1 at distance 3 spans about 28 pixels; its
    // bounding square's corner stays clear, its rim fades.
    EXPECT_TRUE(near(pixel(img, kSize / 2 - 13, kSize / 2 - 13), {0, 0, 255}, 2));
    const Rgb rim = pixel(img, kSize / 2 + 11, kSize / 2);
    EXPECT_GT(rim.r, 20);
    EXPECT_LT(rim.r, 240);
    // Additive sparks add light instead of covering.
    list.billboards = {{{0, 0, 0}, 1.0f, {1, 0, 0, 1}, 1.0f}};
    // The last field went from 0 to 1: red is now added to the blue behind it and gives magenta,
    // where the covering dot gave plain red.
    EXPECT_TRUE(near(pixel(draw(list), kSize / 2, kSize / 2), {255, 0, 255}, 3));
}

TEST_P(Rendering, WritesAPng) {
    RenderList list = baseList(kSize, kSize);
    draw(list);
    // The parameter is part of the name so that the two GL variants do not write to the same file.
    const std::string path = ::testing::TempDir() + "render_test_" + std::to_string(int(GetParam())) + ".png";
    renderer_->writePng(path);
    std::ifstream in(path, std::ios::binary);
    char magic[8] = {};
    in.read(magic, 8);
    // A PNG signature starts with a non-ASCII byte, and the three letters follow it, hence the
    // offset of one.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    std::remove(path.c_str());
    // A path that cannot be opened has to raise an error, not end quietly without a picture.
    EXPECT_THROW(renderer_->writePng("/nonexistent-dir/x.png"), std::runtime_error);
}

TEST_P(Rendering, ResizingChangesThePictureSize) {
    renderer_->resize(40, 24);
    RenderList list = baseList(40, 24);
    const Image img = draw(list);
    EXPECT_EQ(img.width, 40);
    EXPECT_EQ(img.height, 24);
    EXPECT_TRUE(near(pixel(img, 39, 23), {0, 0, 255}, 2));
}

TEST_P(Rendering, PresentCopiesTheFrameToTheWindowUnchanged) {
    RenderList list = baseList(kSize, kSize);
    // One flat colour, so scaling the 64-pixel frame down to 16 cannot alter it and any pixel will
    // do for comparison. Its middle values would shift visibly if sRGB encoding were applied
    // twice.
    list.backdrop = {{0.9f, 0.5f, 0.2f}, {0.9f, 0.5f, 0.2f}};
    const Rgb frame = pixel(draw(list), 5, 5);
    // The offscreen context's own surface stands in for a window here.
    renderer_->present(16, 16);
    std::uint8_t out[4] = {};
    // Reads through GL itself, because readPixels() returns the renderer's frame and not what
    // present() put on the surface.
    glReadPixels(8, 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, out);
    EXPECT_TRUE(near({out[0], out[1], out[2]}, frame, 3));
}

TEST_P(Rendering, PresentAtTheFramesOwnSizeShowsEveryPixelAsTheFrameHasIt) {
    // A drawable the frame's size takes the copy where the GL allows it; the
    // picture must come out the same either way, mid-tones and edges alike.
    renderer_->resize(16, 16);
    RenderList list = baseList(16, 16);
    list.backdrop = {{0.95f, 0.85f, 0.9f}, {0.55f, 0.6f, 0.8f}};
    list.items.push_back({share(makeSphere(0.9f, 16, 8)), nullptr, Mat4(1), {}});
    list.items.back().material.baseColor = {1.0f, 0.55f, 0.6f, 1};
    for (int frame = 0; frame < 3; ++frame) {  // the first frames also check the copy
        const Image img = draw(list);
        renderer_->present(16, 16);
        std::uint8_t shown[16 * 16 * 4] = {};
        glReadPixels(0, 0, 16, 16, GL_RGBA, GL_UNSIGNED_BYTE, shown);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const std::uint8_t* w = &shown[((15 - y) * 16 + x) * 4];  // the window's rows run bottom to top
                // A fatal assertion stops at the first wrong pixel instead of reporting up to 768
                // of them over the three frames.
                ASSERT_TRUE(near({w[0], w[1], w[2]}, pixel(img, x, y), 1)) << "frame " << frame << " at " << x << ", " << y;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Gl, Rendering, ::testing::Values(GlApi::Desktop33, GlApi::Gles30),
                         [](const ::testing::TestParamInfo<GlApi>& i) {
                             // Test names may hold only letters, digits and underscores, so the
                             // text from PrintTo, with its spaces and dots, cannot be used here.
                             return i.param == GlApi::Desktop33 ? std::string("Gl33") : std::string("Gles30");
                         });

}  // namespace
}  // namespace fb
