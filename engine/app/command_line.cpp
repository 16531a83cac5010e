/*
 * Turns the program's arguments into one run and the run's outcome into an exit code.
 * runCommandLine parses the arguments into RunOptions, passes them to the function of the chosen
 * mode, and turns exceptions into a message on stderr and code 1 or 2. The headless, validating
 * and listing modes each build their own Engine, while baking needs none. A headless run checks
 * and opens its files, loads a scene, steps a set number of frames, and finishes the engine before
 * it writes the dump.
 */
#include "engine/app/command_line.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>

#include <unistd.h>

#include "engine/app/engine.hpp"
#include "engine/audio/clip_fingerprint.hpp"
#include "engine/audio/clip_pack.hpp"
#include "engine/audio/clip_recipes.hpp"
#include "engine/core/error.hpp"
#include "engine/io/input_trace.hpp"
#include "engine/io/output_file.hpp"
#include "engine/io/scene_builder.hpp"
#include "engine/io/scene_loader.hpp"
#include "engine/io/state_dump.hpp"
#include "engine/scene/scene.hpp"

namespace fb {

// Kept in step with parseCommandLine by hand. It goes to stdout for --help and to stderr after a
// UsageError.
std::string usageText() {
    return "usage:\n"
           "  fidgetbox [--scene NAME] [--size WxH] [--prefs FILE] [--no-touch-emulation]\n"
           "  fidgetbox --headless --scene NAME --frames N [--dt S] [--seed N] [--prefs FILE]\n"
           "            [--input TRACE.json] [--events OUT.jsonl] [--dump OUT.json]\n"
           "            [--screenshot OUT.png [--size WxH]] [--audio-out OUT.wav]\n"
           "  fidgetbox --validate\n"
           "  fidgetbox --list-scenes\n"
           "  fidgetbox --bake-clips FILE\n";
}

namespace {

// The --dt error message spells this bound out as 0.0001, so the two must change together.
constexpr double kShortestDt = 0.0001;

// Accepts v only if strtoll consumes all of it: "12x" stops at the x and "1e3" at the e, and both
// are refused. Both bounds are inclusive.
long long parseInteger(const std::string& flag, const std::string& v, long long lo, long long hi) {
    char* end = nullptr;
    errno = 0;
    const long long x = std::strtoll(v.c_str(), &end, 10);
    // An empty string needs its own test, because strtoll returns 0 for it with end on the
    // terminator. A number too large for long long comes back clamped with errno set, which is why
    // errno is cleared before the call.
    if (v.empty() || *end != '\0' || errno != 0 || x < lo || x > hi)
        throw UsageError(flag + " expects a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                         ", not \"" + v + "\"");
    return x;
}

}  // namespace

// Reads the arguments left to right, a repeated option replacing its earlier value. Combinations
// are checked after the loop because flags may come in any order: --frames 10 --headless is as
// good as the reverse.
RunOptions parseCommandLine(const std::vector<std::string>& args) {
    RunOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument whatever it looks like and moves i past it: in --scene
        // --headless the scene is named "--headless". The reference a still names the flag
        // afterwards, which the error messages rely on.
        auto value = [&]() -> std::string {
            if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
            return args[++i];
        };
        if (a == "--headless") o.headless = true;
        else if (a == "--validate") o.validate = true;
        else if (a == "--list-scenes") o.listScenes = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--no-touch-emulation") o.touchEmulation = false;
        else if (a == "--bake-clips") {
            o.bakeClips = value();
            if (o.bakeClips.empty()) throw UsageError("--bake-clips needs a file to write");
        } else if (a == "--scene") {
            o.scene = value();
            if (o.scene.empty()) throw UsageError("--scene needs a scene name");
        }
        else if (a == "--frames") o.frames = static_cast<int>(parseInteger(a, value(), 0, 100000000));
        else if (a == "--seed") o.seed = static_cast<std::uint64_t>(parseInteger(a, value(), 0, (1LL << 62)));
        else if (a == "--dt") {
            const std::string v = value();
            char* end = nullptr;
            // strtod also reads "nan" and "inf". Comparisons with NaN are false, so the lower
            // bound is written as a negated >= to refuse it; infinity fails the upper bound.
            const double dt = std::strtod(v.c_str(), &end);
            // Below a tenth of a millisecond a frame advances nothing: time would stand still.
            if (v.empty() || *end != '\0' || !(dt >= kShortestDt) || dt > 1)
                throw UsageError("--dt expects seconds per frame, from 0.0001 to 1, not \"" + v + "\"");
            o.dt = static_cast<float>(dt);
        } else if (a == "--size") {
            const std::string v = value();
            // "1080x1920" splits at index 4. Only the first x divides, so "100x200x300" leaves
            // "200x300" as the height, which parseInteger refuses.
            const auto x = v.find('x');
            if (x == std::string::npos) throw UsageError("--size expects WIDTHxHEIGHT, such as 1080x1920");
            o.width = static_cast<int>(parseInteger("--size", v.substr(0, x), 16, 8192));
            o.height = static_cast<int>(parseInteger("--size", v.substr(x + 1), 16, 8192));
        } else if (a == "--prefs") o.prefs = value();
        else if (a == "--input") o.input = value();
        else if (a == "--events") o.events = value();
        else if (a == "--dump") o.dump = value();
        else if (a == "--screenshot") o.screenshot = value();
        else if (a == "--audio-out") o.audioOut = value();
        else throw UsageError("unknown argument \"" + a + "\"");
    }
    // A mode counts once however often its flag is repeated. --validate --headless gives 2 and is
    // refused; 0 leaves the window run. --help is not counted.
    const int modes = int(o.validate) + int(o.listScenes) + int(o.headless) + int(!o.bakeClips.empty());
    if (modes > 1) throw UsageError("--headless, --validate, --list-scenes and --bake-clips do not go together");
    if (!o.headless) {
        // For --frames the test is whether a value was given, so even --frames 0 is refused
        // without --headless. --seed, --dt, --size, --scene and --prefs are not in this list and
        // pass in every mode.
        for (auto& [flag, set] : std::vector<std::pair<const char*, bool>>{
                 {"--frames", bool(o.frames)}, {"--input", !o.input.empty()}, {"--events", !o.events.empty()},
                 {"--dump", !o.dump.empty()}, {"--screenshot", !o.screenshot.empty()},
                 {"--audio-out", !o.audioOut.empty()}})
            if (set) throw UsageError(std::string(flag) + " belongs to a --headless run");
    }
    return o;
}

namespace {

// Lines reported by the store go to stderr and, if there is a log, into it as "log" events. The
// callback keeps the bare pointer, so a log passed here must live as long as the store may report.
std::shared_ptr<PrefsStore> openPrefs(const std::string& path, EventLog* log) {
    return std::shared_ptr<PrefsStore>(PrefsStore::openFile(path, [log](const std::string& line) {
        std::fprintf(stderr, "%s\n", line.c_str());
        if (log) log->emit("log", {{"text", line}});
    }));
}

// No two files of a run may be one: the run would write over a trace or the
// preferences it reads, or two outputs over each other. A character device
// (/dev/null) may take any number of them.
void checkRunFiles(const RunOptions& o) {
    // The order here decides how a clash reads: one path given to --dump and --events is reported
    // as given to "both --events and --dump".
    const std::vector<std::pair<const char*, const std::string*>> files = {
        {"--input", &o.input},   {"--prefs", &o.prefs},           {"--events", &o.events},
        {"--dump", &o.dump},     {"--screenshot", &o.screenshot}, {"--audio-out", &o.audioOut},
    };
    std::vector<std::pair<const char*, FileIdentity>> seen;
    for (const auto& [flag, path] : files) {
        if (path->empty()) continue;
        // Files are compared by identity, not by the spelling of their paths. Each is held against
        // those before it, so every pair is tested once.
        const FileIdentity id = identifyFile(*path);
        for (const auto& [otherFlag, otherId] : seen)
            if (!id.sharable && id == otherId)
                throw LoadError(*path, "", std::string("is given to both ") + otherFlag + " and " + flag +
                                               "; the run would write over it, so it is refused");
        seen.emplace_back(flag, id);
    }
    // The prefs file appears on the first set; the directory it goes in must be there already.
    if (!o.prefs.empty()) {
        // Links are followed first, so the directory tested is the one the file would really
        // appear in. A bare name such as prefs.json has no parent path and stands for the current
        // directory.
        const std::filesystem::path target = followSymlinks(o.prefs);
        const std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : ".";
        // With an error code these calls return false on failure instead of throwing, so the user
        // gets the LoadError below and not an internal error.
        std::error_code ec;
        if (!std::filesystem::is_directory(dir, ec))
            throw LoadError(o.prefs, "", "cannot be created: there is no directory " + dir.string());
        // Creating a file takes both write and search permission on its directory. A file that
        // already exists skips this test.
        if (!std::filesystem::exists(target, ec) && ::access(dir.c_str(), W_OK | X_OK) != 0)
            throw LoadError(o.prefs, "", "cannot be created: the directory " + dir.string() + " is not writable");
    }
}

std::string describeEvent(const nlohmann::json& e) {
    std::string s = "  frame " + std::to_string(e["frame"].get<std::uint64_t>()) + "  " + e["ev"].get<std::string>();
    for (auto& [k, v] : e.items())
        if (k != "frame" && k != "t" && k != "ev") s += "  " + k + "=" + v.dump();
    return s;
}

}  // namespace

// Returns 0 or throws, and runCommandLine picks the exit code. The trace is declared before the
// engine so that it outlives the engine's frame hook, which holds it by reference.
int runHeadless(const RunOptions& o) {
    // Everything the run writes is checked, and opened, before the first frame:
    // a bad path is exit 2 now, not exit 1 after the whole run.
    checkRunFiles(o);
    // A reader that goes away from a FIFO output is a failed write (exit 1), not a silent death.
    std::signal(SIGPIPE, SIG_IGN);

    EngineOptions eo;
    eo.seed = o.seed;
    eo.width = o.width.value_or(1080);
    eo.height = o.height.value_or(1920);
    eo.keepEvents = o.events.empty();  // without a file, the run prints what happened
    eo.screenshot = o.screenshot;
    eo.audioOut = o.audioOut;
    eo.window = false;

    // Traces are checked before anything runs, so a bad file is a clean exit 2.
    std::optional<TracePlayer> trace;
    if (!o.input.empty()) trace.emplace(readInputTrace(o.input));

    // A headless run keeps its preferences in memory unless it is given a file,
    // so test runs never touch the player's own store.
    Services services;
    // No engine exists yet, hence no event log to pass: what the store reports goes to stderr
    // only.
    services.prefs = o.prefs.empty() ? std::make_shared<PrefsStore>() : openPrefs(o.prefs, nullptr);
    services.haptics = std::make_shared<RecordingHaptics>();
    services.adverts = std::make_shared<HouseAdverts>();
    services.links = std::make_shared<RecordingLinks>();
    // services is moved into the engine below; this second owner lets the run ask about failed
    // saves at the end.
    std::shared_ptr<PrefsStore> prefs = services.prefs;

    std::unique_ptr<OutputFile> dump;
    if (!o.dump.empty()) dump = std::make_unique<OutputFile>(o.dump);
    Engine engine(eo, std::move(services));  // opens the screenshot and the audio file
    // Opened before the scene loads, so that events emitted by the loading reach the file.
    if (!o.events.empty()) engine.events().openFile(o.events);
    const std::string sceneName = o.scene.empty() ? engine.loader().buildList().at(0) : o.scene;
    engine.loader().loadNow(sceneName);

    // Engine::frame calls the hook before it takes the input snapshot, so what the trace feeds in
    // counts for the same frame.
    if (trace) engine.setFrameStartHook([&] { trace->feed(engine, engine.frameCount(), engine.time()); });
    const int frames = o.frames.value_or(120);
    // The engine's first frame runs at time 0, so the default 120 frames of 1/60 s end on frame
    // 119, at about 1.98 s.
    for (int f = 0; f < frames; ++f) engine.frame(o.dt);
    engine.finish();

    engine.events().closeFile();
    if (dump) {
        dump->write(dumpState(engine).dump(2) + '\n');
        dump->commit();
    }
    // Meaningful only after finish has flushed the store. The dump is committed by now, so a
    // failed save does not cost the run its dump.
    if (prefs->saveFailed()) throw OutputError(o.prefs + ": the preferences could not be saved (see the log above)");
    if (o.events.empty()) {
        std::printf("fidgetbox: %d frames of scene \"%s\" (now \"%s\"), %zu events:\n", frames, sceneName.c_str(),
                    engine.scene() ? engine.scene()->name().c_str() : "", engine.events().entries().size());
        for (auto& e : engine.events().entries()) std::printf("%s\n", describeEvent(e).c_str());
    }
    return 0;
}

// Carries on after a LoadError, so one run reports every file that fails that way. Other
// exceptions pass through to runCommandLine and end the run with code 1.
int runValidate(const RunOptions&) {
    EngineOptions eo;
    eo.echoLog = false;
    Engine engine(eo, Services::recording());
    SceneLoader& loader = engine.loader();
    int problems = 0;
    auto report = [&](const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        ++problems;
    };
    try {
        loader.buildList();
    } catch (const LoadError& e) {
        report(e);
    }
    int scenes = 0, templates = 0;
    for (const std::string& name : loader.sceneFiles()) {
        try {
            loader.build(name);
            ++scenes;
        } catch (const LoadError& e) {
            report(e);
        }
    }
    for (const std::string& name : loader.templateFiles()) {
        try {
            // A template is checked by building it on its own.
            Scene scratch(engine, "validate", -1);
            PrefabRef p = loader.requireTemplate(name);
            SceneBuilder builder(engine, [&](const std::string& t) { return loader.requireTemplate(t); });
            // The smallest scene that uses the template: one object with nothing but its name.
            // Templates it uses in turn are fetched through the builder's callback.
            nlohmann::json doc = {{"objects", nlohmann::json::array({{{"template", name}}})}};
            builder.buildScene(doc, p->file, "validate", -1);
            ++templates;
        } catch (const LoadError& e) {
            report(e);
        }
    }
    if (problems) {
        std::fprintf(stderr, "fidgetbox: %d problem%s found\n", problems, problems == 1 ? "" : "s");
        return 2;
    }
    std::printf("fidgetbox: %d scenes and %d templates are valid\n", scenes, templates);
    return 0;
}

// Scenes of the build list are printed with their index there; scene files outside the list follow
// with a dash in its place.
int runListScenes(const RunOptions&) {
    EngineOptions eo;
    eo.echoLog = false;
    Engine engine(eo, Services::recording());
    const auto& list = engine.loader().buildList();
    for (std::size_t i = 0; i < list.size(); ++i) std::printf("%zu %s\n", i, list[i].c_str());
    for (const std::string& name : engine.loader().sceneFiles())
        if (std::find(list.begin(), list.end(), name) == list.end()) std::printf("- %s\n", name.c_str());
    return 0;
}

int runBakeClips(const RunOptions& o) {
    std::vector<AudioClip> clips;
    for (const std::string& name : synthesizedClipNames()) clips.push_back(*synthesizeClip(name));
    try {
        writeClipPack(o.bakeClips, clipRecipeFingerprint(), clips);
    } catch (const std::runtime_error& e) {
        // Rethrown as OutputError so that the message does not read as an internal error; the exit
        // code is 1 either way.
        throw OutputError(e.what());
    }
    std::size_t samples = 0;
    for (const AudioClip& c : clips) samples += c.samples.size();
    // Megabytes are decimal: 1,000,000 four-byte samples print as 4.0.
    std::printf("fidgetbox: %zu clips (%.1f MB of samples) baked into %s\n", clips.size(),
                double(samples * sizeof(float)) / 1e6, o.bakeClips.c_str());
    return 0;
}

// Handlers are tried in order, so std::exception comes last, where it takes only what the specific
// ones did not.
int runCommandLine(int argc, char** argv) {
    try {
        std::vector<std::string> args(argv + 1, argv + argc);
        const RunOptions o = parseCommandLine(args);
        // Help wins over any mode, but a bad argument beside it has already thrown in
        // parseCommandLine.
        if (o.help) {
            std::printf("%s", usageText().c_str());
            return 0;
        }
        if (o.validate) return runValidate(o);
        if (o.listScenes) return runListScenes(o);
        if (!o.bakeClips.empty()) return runBakeClips(o);
        if (o.headless) return runHeadless(o);
        return runWindow(o);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "fidgetbox: %s\n%s", e.what(), usageText().c_str());
        return 2;
    } catch (const LoadError& e) {
        std::fprintf(stderr, "fidgetbox: %s\n", e.what());
        return 2;
    } catch (const OutputError& e) {
        std::fprintf(stderr, "fidgetbox: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fidgetbox: internal error: %s\n", e.what());
        return 1;
    }
}

}  // namespace fb
