#include "toys/gadgets/lockScene.hpp"

namespace game {

bool lockScene::insertkey = false;

FB_DESCRIBE(lockScene) { d.classStatic("insertkey", &lockScene::insertkey); }

}  // namespace game
