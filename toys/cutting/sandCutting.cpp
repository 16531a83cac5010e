#include "toys/cutting/sandCutting.hpp"

#include "engine/render/material_field.hpp"
#include "engine/services/prefs.hpp"
#include "toys/kit/load_checks.hpp"

namespace game {

using namespace fb;

int sandCutting::playIt = 0;

FB_DESCRIBE(sandCutting) {
    d.classStatic("playIt", &sandCutting::playIt);
    d.field("myMat", &sandCutting::myMat);
}

void sandCutting::onLoaded() {
    kit::requireNonEmpty(myMat, "myMat");
    resolveMaterialFields(*this, myMat, "myMat");
}

void sandCutting::start() {
    playIt = 1;
    // A stored place outside the list (the list was shortened, or the value
    // edited) starts the cycle again from the first sand.
    const int count = static_cast<int>(myMat.size());
    int m = prefs().getInt("matVal");
    if (m < 0 || m >= count) m = 0;
    for (const auto& child : transform().children())
        if (auto* renderer = child->get<MeshRenderer>()) renderer->setMaterial(myMat[m]);
    prefs().setInt("matVal", m < count - 1 ? m + 1 : 0);
}

}  // namespace game
