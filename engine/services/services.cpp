/*
 * Each call allocates fresh instances, so two sets share no state, and the prefs never touch the
 * disk.
 */
#include "engine/services/services.hpp"

namespace fb {

Services Services::recording() {
    Services s;
    s.prefs = std::make_shared<PrefsStore>();
    s.haptics = std::make_shared<RecordingHaptics>();
    s.adverts = std::make_shared<RecordingAdverts>();
    s.links = std::make_shared<RecordingLinks>();
    return s;
}

}  // namespace fb
