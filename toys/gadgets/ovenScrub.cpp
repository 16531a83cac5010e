/*
 * Wipes grime off the oven's current door and turns the wiped share into the fill of the progress
 * image. Each update first compares the oven's door with the tracked one, and a change rebuilds
 * the spot list and zeroes the fill. While the button is held, the pointer is projected onto the
 * sponge's plane, the sponge moves there, and the spots within reach leave the list.
 */
#include "toys/gadgets/ovenScrub.hpp"

#include <algorithm>

#include "engine/input/input.hpp"
#include "engine/scene/camera.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/ui_image.hpp"
#include "toys/kit/load_checks.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(ovenScrub) {
    d.field("oven", &ovenScrub::oven).field("sponge", &ovenScrub::sponge).field("fill", &ovenScrub::fill);
    d.field("reach", &ovenScrub::reach).field("fullFill", &ovenScrub::fullFill);
    d.field("minX", &ovenScrub::minX).field("maxX", &ovenScrub::maxX);
    d.field("minY", &ovenScrub::minY).field("maxY", &ovenScrub::maxY);
    d.state("wiped", &ovenScrub::wiped);
}

void ovenScrub::onLoaded() {
    kit::requireObject(oven, "oven");
    kit::requireObject(sponge, "sponge");
    kit::requireComponent<UIImage>(fill, "fill", "image");
    kit::require(reach > 0, "reach", "must be above 0");
    kit::require(minX <= maxX && minY <= maxY, "minX", "the sponge's area is empty");
}

namespace {
// Walks the door and its whole subtree, depth first, so a spot may sit at any level.
void collectGrime(Object& o, std::vector<Ref<Object>>& out) {
    if (o.tag() == "grime") out.emplace_back(&o);
    Transform& t = o.transform();
    for (std::size_t i = 0; i < t.childCount(); ++i) collectGrime(t.child(i).object(), out);
}
}  // namespace

void ovenScrub::setFill(float amount) { fill->get<UIImage>()->setFillAmount(amount); }

// Also runs with a null door, which leaves no spots and an empty fill. The total is kept apart
// because the list shrinks as spots go.
void ovenScrub::track(Object* door) {
    tracked_ = door;
    spots_.clear();
    wiped = 0;
    if (door) collectGrime(*door, spots_);
    total_ = static_cast<int>(spots_.size());
    setFill(0);
}

void ovenScrub::update() {
    Object* door = oven->current();
    // Comes before the early returns, so a new door resets the fill even when no finger is down.
    if (door != tracked_) track(door);
    if (!door || !sponge->activeInHierarchy() || !input().getMouseButton(0)) return;
    Camera* camera = mainCamera();
    if (!camera) return;

    // The sponge rides on the plane it was put on, under the finger.
    const Vec3 m = input().mousePosition();
    const Ray ray = camera->screenPointToRay({m.x, m.y});
    const float z = sponge->transform().position().z;
    // A ray nearly parallel to the plane would make the division below blow up.
    if (std::abs(ray.direction.z) < 1e-6f) return;
    const float along = (z - ray.origin.z) / ray.direction.z;
    // The plane lies behind the ray's start.
    if (along <= 0) return;
    Vec3 p = ray.origin + along * ray.direction;
    // Reach is measured from this clamped point, so a finger outside the area still wipes along
    // its edge.
    p.x = std::clamp(p.x, minX, maxX);
    p.y = std::clamp(p.y, minY, maxY);
    sponge->transform().setPosition(p);

    bool changed = false;
    for (auto it = spots_.begin(); it != spots_.end();) {
        Object* spot = it->get();
        if (!spot) {
            it = spots_.erase(it);
            continue;
        }
        const Vec3 s = spot->transform().position();
        if (glm::length(Vec2(s.x - p.x, s.y - p.y)) <= reach) {
            // The fade outlives this call, so the callback holds a Ref and checks it. Erasing the
            // spot at once keeps it from being counted again while it fades.
            tweens().fade(*spot, 0, 0.2f).onComplete([r = Ref<Object>(spot)] {
                if (r) r->setActive(false);
            });
            it = spots_.erase(it);
            ++wiped;
            changed = true;
        } else {
            ++it;
        }
    }
    // With 3 of 4 spots wiped and fullFill at 0.672, the fill is 0.504.
    if (changed && total_ > 0) setFill(fullFill * static_cast<float>(wiped) / static_cast<float>(total_));
}

}  // namespace game
