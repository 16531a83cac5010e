// Renders a small still life of toys and keeps the picture in the build
// directory, so a change to the look can be judged by eye as well as by the
// checks below.
#include <gtest/gtest.h>

#include <filesystem>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/gl_context.hpp"
#include "engine/render/gl_renderer.hpp"
#include "engine/render/procedural_shapes.hpp"
#include "toys/pop/pop_meshes.hpp"

namespace fb {
namespace {

MeshPtr share(MeshData m) { return std::make_shared<const MeshData>(std::move(m)); }

Vec3 project(const RenderCamera& cam, const Vec3& p, int w, int h) {
    const Vec4 clip = cam.projection * cam.view * Vec4(p, 1);
    const Vec3 ndc = Vec3(clip) / clip.w;
    return {(ndc.x * 0.5f + 0.5f) * w, (0.5f - ndc.y * 0.5f) * h, ndc.z};
}

TEST(RenderDemo, ThreePastelToysOnAGradient) {
    constexpr int kWidth = 720, kHeight = 480;
    std::unique_ptr<GlContext> context;
    ASSERT_NO_THROW(context = GlContext::createOffscreen()) << "no offscreen GL context";
    RendererOptions options;
    options.width = kWidth;
    options.height = kHeight;
    GlRenderer renderer(*context, options);

    RenderList list;
    list.camera = RenderCamera::lookAt({0, 3.2f, 4.6f}, {0, 0.25f, 0}, {0, 1, 0}, 38.0f, float(kWidth) / kHeight);
    list.backdrop = {{0.96f, 0.93f, 0.98f}, {0.80f, 0.86f, 0.96f}};
    list.light.direction = {-0.45f, -1.0f, -0.55f};

    // A floor that shows only the toys' shadows on the backdrop.
    DrawItem floor{share(makePlane({30, 30}, 1)), nullptr, Mat4(1), {}};
    floor.material.shadowCatcher = true;
    list.items.push_back(floor);

    // A 4 × 4 pop-it board: square cells edge to edge, a few already popped.
    game::BubbleShape cell;
    cell.square = true;
    cell.cellSize = 0.36f;
    cell.radius = 0.13f;
    cell.height = 0.11f;
    cell.thickness = 0.05f;
    auto cellMesh = share(game::makeBubble(cell));
    const Mat4 board = glm::translate(Mat4(1), Vec3(-1.35f, 0.025f, 0.1f)) *
                       glm::rotate(Mat4(1), glm::radians(18.0f), Vec3(0, 1, 0));
    const Color boardColor{0.62f, 0.80f, 0.98f, 1};  // baby blue
    std::vector<std::shared_ptr<MeshInstance>> cells;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            auto inst = std::make_shared<MeshInstance>(cellMesh);
            if ((row * 4 + col) % 5 == 1) inst->setBlendWeight(0, 100);
            cells.push_back(inst);
            DrawItem item{nullptr, inst,
                          board * glm::translate(Mat4(1), Vec3((col - 1.5f) * cell.cellSize, 0,
                                                               (row - 1.5f) * cell.cellSize)),
                          {}};
            item.material.baseColor = boardColor;
            item.material.roughness = 0.6f;
            list.items.push_back(item);
        }

    DrawItem sphere{share(makeSphere(0.42f, 48, 24)), nullptr, glm::translate(Mat4(1), Vec3(0.1f, 0.42f, -0.35f)), {}};
    sphere.material.baseColor = {0.99f, 0.72f, 0.78f, 1};  // strawberry milk
    sphere.material.roughness = 0.35f;
    list.items.push_back(sphere);

    DrawItem torus{share(makeTorus(0.42f, 0.17f, 64, 32)), nullptr,
                   glm::translate(Mat4(1), Vec3(1.35f, 0.17f, 0.25f)), {}};
    torus.material.baseColor = {0.74f, 0.93f, 0.76f, 1};  // mint
    torus.material.roughness = 0.45f;
    list.items.push_back(torus);

    renderer.render(list);
    const Image img = renderer.readPixels();
    // Beside the build's assets, whatever directory the tests run from.
    ASSERT_NO_THROW(renderer.writePng((std::filesystem::path(FIDGET_ASSET_DIR).parent_path() / "render_demo.png").string()));

    // Each toy shows its own hue where it stands; the backdrop stays calm in
    // the top corner, and the sphere's shadow darkens the floor behind it.
    auto at = [&](const Vec3& world) {
        const Vec3 s = project(list.camera, world, kWidth, kHeight);
        return img.at(int(s.x), int(s.y));
    };
    const std::uint8_t* s = at({0.1f, 0.55f, -0.35f});
    EXPECT_GT(s[0], s[2]) << "the sphere is pink";
    const std::uint8_t* t = at({1.35f + 0.42f, 0.25f, 0.25f});
    EXPECT_GT(t[1], t[0]) << "the torus is mint";
    const std::uint8_t* b = at(Vec3(board * Vec4(0.0f, 0.1f, 0.0f, 1)));
    EXPECT_GT(b[2], b[0]) << "the board is blue";
    const std::uint8_t* sky = img.at(5, 5);
    EXPECT_NEAR(sky[0], 245, 4);
    const std::uint8_t* shade = at({0.1f - 0.35f, 0.0f, -0.35f - 0.45f});
    const std::uint8_t* open = at({0.1f + 0.9f, 0.0f, -1.2f});
    EXPECT_LT(shade[1] + 15, open[1]) << "no shadow behind the sphere";
}

}  // namespace
}  // namespace fb
