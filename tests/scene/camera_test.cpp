/*
 * Checks the camera's projection in both directions: world points to screen points and back, and
 * screen points to rays. Each test loads a small scene through the harness and asks it for the
 * main camera. A screen point holds x and y in pixels and the depth in z.
 */
#include <gtest/gtest.h>

#include "engine/scene/camera.hpp"
#include "tests/support/harness.hpp"

using namespace fb;
using fb::test::Harness;

namespace {
// The camera stands off the origin and is turned about two axes, so mixed-up axes or signs cannot
// cancel out.
std::unique_ptr<Harness> withCamera(int w, int h) {
    return Harness::json(R"({"objects": [{"name": "Cam", "tag": "MainCamera", "position": [1, 2, 10],
        "rotation": [-10, 15, 0], "components": [{"type": "camera", "fov": 50}]}]})",
                         {.width = w, .height = h});
}
}  // namespace

TEST(Camera, ScreenToWorldToScreenRoundTrips) {
    for (auto [w, h] : {std::pair{1080, 1920}, {1920, 1080}, {1536, 2048}}) {
        auto hs = withCamera(w, h);
        Camera* cam = hs->scene().mainCamera();
        ASSERT_NE(cam, nullptr);
        for (Vec3 s : {Vec3(0, 0, 5), Vec3(w / 2.0f, h / 2.0f, 12), Vec3(w - 1.0f, 13, 0.5f), Vec3(300, h - 5.0f, 40)}) {
            const Vec3 world = cam->screenToWorldPoint(s);
            const Vec3 back = cam->worldToScreenPoint(world);
            EXPECT_NEAR(back.x, s.x, 1e-2) << w << "x" << h;
            EXPECT_NEAR(back.y, s.y, 1e-2) << w << "x" << h;
            EXPECT_NEAR(back.z, s.z, 1e-3) << w << "x" << h;
        }
    }
}

TEST(Camera, DepthIsMeasuredAlongTheViewAxisAndYGrowsUpward) {
    auto h = Harness::json(R"({"objects": [{"name": "Cam", "position": [0, 0, 10], "components": [{"type": "camera"}]}]})");
    Camera* cam = h->scene().mainCamera();
    const Vec3 centre = cam->worldToScreenPoint({0, 0, 0});
    // Half of a 1080 by 1920 view, since the camera looks straight at the origin from 10 away.
    EXPECT_NEAR(centre.x, 540, 1e-3);
    EXPECT_NEAR(centre.y, 960, 1e-3);
    EXPECT_NEAR(centre.z, 10, 1e-5);
    // A point off to the side at the same depth plane has the same z.
    EXPECT_NEAR(cam->worldToScreenPoint({3, 4, 0}).z, 10, 1e-5);
    EXPECT_GT(cam->worldToScreenPoint({0, 1, 0}).y, 960);
    EXPECT_GT(cam->worldToScreenPoint({1, 0, 0}).x, 540);
}

TEST(Camera, PickRayPassesThroughTheObjectSeenAtThatPixel) {
    auto h = withCamera(1080, 1920);
    Camera* cam = h->scene().mainCamera();
    const Vec3 target(2, 1, -3);
    const Vec3 s = cam->worldToScreenPoint(target);
    const Ray r = cam->screenPointToRay({s.x, s.y});
    const Vec3 toTarget = target - r.origin;
    const float along = glm::dot(toTarget, r.direction);
    // Taking away the part along the ray leaves the target's distance from the ray's line; this
    // relies on a direction of length one.
    EXPECT_LT(glm::length(toTarget - r.direction * along), 1e-3f);
    // The line also runs backwards from its origin, so the target must be shown to lie in front.
    EXPECT_GT(along, 0);
}
