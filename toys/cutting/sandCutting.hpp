#pragma once
// The block of kinetic sand: every visit it wears the next sand of its list
// (the place in the list is kept in the prefs as "matVal"), and it owns the
// flag that paces the knife's slices.
#include <vector>

#include "engine/behaviour/behaviour.hpp"
#include "engine/render/material_field.hpp"

namespace game {

class sandCutting : public fb::Behaviour {
    FB_BEHAVIOUR(sandCutting)
public:
    // 1 while the knife may finish a slice; 0 from a finished slice until the
    // pause after the knife's hop back has run out.
    static int playIt;

    std::vector<fb::MaterialField> myMat;  // the sands, in the order successive visits wear them

    void start() override;

protected:
    void onLoaded() override;
};

}  // namespace game
