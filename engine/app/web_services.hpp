#pragma once
// The browser's side of the platform services: preferences in IndexedDB (through
// emscripten's IDBFS, mounted at /prefs by web/prefs_storage.js before the game
// starts), haptics through the vibration API, links in a new tab. Only the
// web build has these.
#ifdef __EMSCRIPTEN__
#include <functional>
#include <memory>
#include <string>

#include "engine/services/haptics.hpp"
#include "engine/services/links.hpp"
#include "engine/services/prefs.hpp"

namespace fb {

// Where the browser keeps the preferences file (inside the IDBFS mount).
std::string webPrefsPath();

// One JSON object at `path`, like the desktop's file, copied to IndexedDB after
// every set so a reload or a closed tab keeps what was stored.
std::shared_ptr<PrefsStore> openWebPrefs(const std::string& path, const std::function<void(const std::string&)>& log);

// navigator.vibrate where the browser has it; nothing where it does not.
std::unique_ptr<HapticsBackend> makeWebHaptics();

// A new tab, without handing the game's page to the opened one.
std::unique_ptr<LinksBackend> makeWebLinks();

}  // namespace fb
#endif
