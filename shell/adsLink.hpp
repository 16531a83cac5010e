#pragma once
// A promotion banner whose place in its cycle is kept under "adsVal".
#include "shell/promoBanner.hpp"

namespace game {

class adsLink : public PromoBanner {
    FB_BEHAVIOUR(adsLink)

protected:
    const char* counterKey() const override { return "adsVal"; }
};

}  // namespace game
