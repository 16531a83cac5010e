/*
 * Swaps the block in play for a fresh copy once countObj, raised outside this class, shows that
 * all its pieces are out. The copy is made from obj, which stays as the template, and becomes the
 * new destObj. The next entry of matColor is then given to the block and the wall, child by child.
 * Both counters are static, so start zeroes them for each visit.
 */
#include "toys/cutting/cutting.hpp"

#include "engine/physics/collider.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/render/material_field.hpp"
#include "engine/tween/tween.hpp"
#include "toys/kit/load_checks.hpp"

namespace game {

using namespace fb;

int cutting::countObj = 0;
int cutting::countMat = 0;

FB_DESCRIBE(cutting) {
    d.field("obj", &cutting::obj).field("destObj", &cutting::destObj).field("objBg", &cutting::objBg);
    d.classStatic("countObj", &cutting::countObj).classStatic("countMat", &cutting::countMat);
    d.field("matColor", &cutting::matColor);
}

void cutting::onLoaded() {
    kit::requireObject(obj, "obj");
    kit::requireObject(destObj, "destObj");
    kit::requireObject(objBg, "objBg");
    const auto& pieces = obj->transform().children();
    kit::require(pieces.size() == std::size_t(kPieces), "obj",
                 "a block needs exactly " + std::to_string(kPieces) + " pieces, has " + std::to_string(pieces.size()));
    for (const auto& piece : pieces) {
        const std::string what = "the piece \"" + piece->name() + "\" ";
        kit::require(piece->tag() == "cut", "obj", what + "is not tagged \"cut\"");
        kit::require(piece->get<MeshRenderer>() != nullptr, "obj", what + "has no mesh");
        kit::require(piece->get<Collider>() != nullptr, "obj", what + "has no collider");
        kit::require(piece->get<RigidBody>() != nullptr, "obj", what + "has no rigid body");
    }
    // Block and wall are coloured in pairs by child index, so a shorter wall would leave pieces
    // without a partner.
    kit::require(objBg->transform().childCount() >= pieces.size(), "objBg",
                 "the wall needs at least as many children as a block has pieces");
    kit::requireNonEmpty(matColor, "matColor");
    resolveMaterialFields(*this, matColor, "matColor");
}

void cutting::start() {
    countObj = 0;
    countMat = 0;
}

void cutting::update() {
    if (countObj != kPieces) return;
    Object* clone = instantiate(*obj);
    clone->setActive(true);  // the block waits hidden in the scene
    clone->transform().setLocalPosition({0, 0, 0.058f});
    tweens().moveLocalZ(*clone, 0, 0.5f);
    // Zeroing the count here keeps the next frame from making a second block.
    countObj = 0;
    // The old block must go before destObj is pointed at the clone; the other way round, the new
    // block would be destroyed.
    if (destObj) destroy(destObj.get());
    destObj = clone;
    // With three colours the index runs 0, 1, 2, 0. It steps before it is used, so the first
    // replacement takes entry 1, and a list of one stays at 0.
    countMat = countMat < int(matColor.size()) - 1 ? countMat + 1 : 0;
    auto& colour = matColor[std::size_t(countMat)];
    const std::size_t n = clone->transform().childCount();
    for (std::size_t i = 0; i < n; ++i) {
        if (auto* r = clone->transform().child(i).object().get<MeshRenderer>()) r->setMaterial(colour);
        if (i < objBg->transform().childCount())
            if (auto* r = objBg->transform().child(i).object().get<MeshRenderer>()) r->setMaterial(colour);
    }
}

}  // namespace game
