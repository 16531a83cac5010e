// What the desktop's own advert card says about the game.
#include "engine/ui/house_advert_card.hpp"

namespace game {
namespace {

const bool registered = [] {
    fb::setHouseAdvertContent({"icon/popit", "Pop, squeeze, slice and spin: thirty toys in one little box."});
    return true;
}();

}  // namespace
}  // namespace game
