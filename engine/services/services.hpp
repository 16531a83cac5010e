#pragma once
// The platform services the game talks to. The app fills this with desktop
// implementations; tests fill it with recording doubles.
#include <memory>

#include "engine/services/adverts.hpp"
#include "engine/services/haptics.hpp"
#include "engine/services/links.hpp"
#include "engine/services/prefs.hpp"

namespace fb {

struct Services {
    std::shared_ptr<PrefsStore> prefs;
    std::shared_ptr<HapticsBackend> haptics;
    std::shared_ptr<AdvertsBackend> adverts;
    std::shared_ptr<LinksBackend> links;

    // In-memory prefs and recording doubles for everything else.
    static Services recording();
};

}  // namespace fb
