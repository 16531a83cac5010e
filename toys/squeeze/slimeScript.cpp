/*
 * Loading fails early when the sound or a slime entry is unusable, so the per-frame touch handling
 * and the selection calls can use those references directly.
 */
#include "toys/squeeze/slimeScript.hpp"

#include "engine/input/input.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/ui_module.hpp"
#include "toys/kit/load_checks.hpp"
#include "toys/squeeze/MeshDeformerNew.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(slimeScript) {
    d.field("slimeS", &slimeScript::slimeS).field("slime", &slimeScript::slime);
    d.method("selectSlime", &slimeScript::selectSlime);
}

void slimeScript::onLoaded() {
    kit::requireObject(slimeS, "slimeS");
    kit::requireObjects(slime, "slime");
    for (std::size_t i = 0; i < slime.size(); ++i)
        if (!slime[i]->get<MeshDeformerNew>())
            throw LoadError::unplaced(kit::fieldPath("slime", i), "\"" + slime[i]->name() + "\" has no MeshDeformerNew");
}

void slimeScript::update() {
    // Tests for a held button, so a press that slides off the controls also starts the sound;
    // isPlaying() keeps it from restarting every frame.
    if (input().getMouseButton(0) && !isPointerOverUI(object().scene().engine()) && !slimeS->isPlaying())
        slimeS->play();
    if (input().getMouseButtonUp(0)) slimeS->stop();
}

void slimeScript::selectSlime(int slimeVal) {
    // A button or a trace can pass any number; only a slime of the list is shown.
    if (slimeVal < 0 || static_cast<std::size_t>(slimeVal) >= slime.size()) return;
    // Hiding comes first, so choosing the slime already shown leaves it active.
    for (auto& s : slime)
        if (s) s->setActive(false);
    slime[static_cast<std::size_t>(slimeVal)]->setActive(true);
}

}  // namespace game
