/*
 * Finds objects by tag, either to retag them in one go or just to visit them.
 */
#include "toys/music/struck_keys.hpp"

namespace game::music {

int freeStruck(fb::Scene& scene, const std::string& struck, const std::string& rest,
               const std::function<void(fb::Object&)>& each) {
    int n = 0;
    for (fb::Object* o : scene.findAllWithTag(struck)) {
        o->setTag(rest);
        // The callback may be left out, and calling an empty std::function would throw.
        if (each) each(*o);
        ++n;
    }
    return n;
}

void forEachTagged(const fb::Scene& scene, const std::string& tag, const std::function<void(fb::Object&)>& fn) {
    scene.forEach([&](fb::Object& o) {
        if (o.tag() == tag) fn(o);
    });
}

}  // namespace game::music
