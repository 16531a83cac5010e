#pragma once
// A promotion banner whose place in its cycle is kept under "adsVal2".
#include "shell/promoBanner.hpp"

namespace game {

class adsLink2 : public PromoBanner {
    FB_BEHAVIOUR(adsLink2)

protected:
    const char* counterKey() const override { return "adsVal2"; }
};

}  // namespace game
