#ifdef __EMSCRIPTEN__
#include "engine/app/web_services.hpp"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace fb {

namespace {

// The store keeps its values itself and writes the whole object on every
// set; the desktop's file store is used once to read (and set aside a
// corrupt file exactly as the desktop does).
class WebPrefsStore : public PrefsStore {
public:
    WebPrefsStore(std::string path, std::function<void(const std::string&)> log)
        : path_(std::move(path)), log_(std::move(log)) {
        values_ = PrefsStore::openFile(path_, log_)->values();
    }

    bool saveFailed() const override { return failing_; }

protected:
    // Every set reaches the file and IndexedDB at once: a tab can be closed
    // at any moment, and sets are few.
    void changed(const std::string&, const Value*) override { save(); }

private:
    void save() {
        // Written aside and renamed, so a half-written file never reaches IndexedDB.
        const std::string tmp = path_ + ".tmp";
        bool ok = false;
        {
            std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
            out << formatPrefsJson(values_);
            ok = bool(out.flush());
        }
        ok = ok && std::rename(tmp.c_str(), path_.c_str()) == 0;
        if (!ok) {
            std::remove(tmp.c_str());
            if (!failing_ && log_) log_("prefs: could not save " + path_ + "; the values live on in memory");
            failing_ = true;
            return;
        }
        failing_ = false;
        // The copy to IndexedDB is asynchronous; web/prefs_storage.js queues
        // one more when a set arrives while a copy is still running.
        EM_ASM({
            if (Module.fidgetSavePrefs) Module.fidgetSavePrefs();
        });
    }

    std::string path_;
    std::function<void(const std::string&)> log_;
    bool failing_ = false;
};

class VibrationHaptics : public HapticsBackend {
public:
    void impact(ImpactStyle style) override {
        // A phone's taps are a few milliseconds; the API has no strength, so
        // a stronger style is a longer tap.
        switch (style) {
            case ImpactStyle::Light: vibrate(8); break;
            case ImpactStyle::Soft: vibrate(14); break;
            case ImpactStyle::Medium: vibrate(22); break;
        }
    }

    void continuous(float intensity, float sharpness, float duration) override {
        (void)sharpness;  // the vibration API has one motor setting: on
        const double ms = std::isfinite(duration) && duration > 0 ? std::min(duration * 1000.0, 10000.0) : 0.0;
        const float level = std::isfinite(intensity) ? std::clamp(intensity, 0.0f, 1.0f) : 0.0f;
        if (ms < 1 || level <= 0) {
            vibrate(0);
            return;
        }
        if (level >= 0.95f) {
            vibrate(int(ms));
            return;
        }
        // Softer is sparser: 20 ms slices, each buzzing for its share of the slice.
        const int on = std::max(1, int(std::lround(20 * level)));
        const int off = 20 - on;
        EM_ASM(
            {
                if (typeof navigator === 'undefined' || typeof navigator.vibrate !== 'function') return;
                var pattern = [];
                for (var t = 0; t < $0; t += 20) pattern.push($1, $2);
                try { navigator.vibrate(pattern); } catch (e) {}
            },
            int(ms), on, off);
    }

    void stop() override { vibrate(0); }

private:
    static void vibrate(int ms) {
        EM_ASM(
            {
                if (typeof navigator === 'undefined' || typeof navigator.vibrate !== 'function') return;
                try { navigator.vibrate($0); } catch (e) {}
            },
            ms);
    }
};

class TabLinks : public LinksBackend {
public:
    void open(const std::string& url) override {
        // Links::open has already refused anything but http and https; this
        // keeps the promise should the backend ever be called on its own.
        if (!isSafeLink(url)) return;
        EM_ASM(
            {
                var w = window.open(UTF8ToString($0), '_blank', 'noopener,noreferrer');
                if (w) w.opener = null;
            },
            url.c_str());
    }
};

}  // namespace

std::string webPrefsPath() { return "/prefs/prefs.json"; }

std::shared_ptr<PrefsStore> openWebPrefs(const std::string& path,
                                         const std::function<void(const std::string&)>& log) {
    return std::make_shared<WebPrefsStore>(path, log);
}

std::unique_ptr<HapticsBackend> makeWebHaptics() { return std::make_unique<VibrationHaptics>(); }

std::unique_ptr<LinksBackend> makeWebLinks() { return std::make_unique<TabLinks>(); }

}  // namespace fb
#endif
