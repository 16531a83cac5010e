#pragma once
// The kinetic sand's knife. It is dragged like the other knives, but its guide
// is a lane that moves on with every slice: held at local x 3.69, in the z of
// the current slice's lane, between heights 2.1 and 11.9. Below height 11.1 it
// is in the sand, and the slice opens with the depth it has gone down (five
// weight points per unit). At weight 45 the slice is done: the knife hops back
// to its rest place for the next lane, the player lets go of it, and after a
// short pause the next slice can be finished. Eleven slices, and the sand
// comes back fresh, in the next colour.
#include <vector>

#include "engine/audio/sound.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "mechanics/PickAndDrag.hpp"

namespace game {

class sandKnife : public PickAndDrag {
    FB_BEHAVIOUR(sandKnife)
public:
    std::vector<fb::Vec3> knifePos;  // entry i: the rest place after slice i; its z is slice i's lane

    void start() override;
    void update() override;

    // The object of the first collider under the pointer, or null.
    fb::Object* ReturnClickedObject() const { return objectUnderPointer(); }
    // The hop back has landed: the pause starts.
    void changeBol();
    fb::Routine doTrue();
    fb::Routine loadScene();

protected:
    void onLoaded() override;

private:
    // One dragged frame while slices remain: the lane, and the cut.
    void dragAndCut();
    fb::MeshRenderer* currentSlice() const;

    fb::Vec3 lastPosition{0, 11.1f, 0};  // world position at the last update of the cut distance
    float totalDistance = 0;             // downward travel inside the sand
    int count = 12;                      // the number in the name of the slice being cut
    int cutVal = 0;                      // slices finished
    bool reloading = false;              // the reload is on its way
};

}  // namespace game
