// fidget_monkey: plays one scene with seeded random input and checks that it
// stays whole (see monkey.hpp). scripts/monkey.sh runs it over every scene.
//
//   fidget_monkey --scene NAME [--frames N] [--seed N] [--dt S] [--size WxH]
//                 [--prefs FILE] [--trace-out FILE] [--dump FILE] [--report FILE]
//                 [--object-margin N] [--tween-margin N] [--settle N] [--away N]
//                 [--memory-marks A,B] [--memory-growth MB]
//
// Exit codes: 0 the run passed, 3 a check failed (the report says which),
// 2 bad arguments or a scene that does not load, 1 internal error.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/error.hpp"
#include "engine/io/output_file.hpp"
#include "tools/monkey/monkey.hpp"

namespace {

// Parses a whole decimal number and accepts both bounds. The end pointer must reach the
// terminator, so "12x" is refused. An empty string needs its own test because strtoll turns it
// into 0 with the end already at the terminator. errno is cleared first since strtoll sets it on
// overflow but does not reset it.
long long number(const std::string& flag, const std::string& v, long long lo, long long hi) {
    char* end = nullptr;
    errno = 0;
    const long long x = std::strtoll(v.c_str(), &end, 10);
    if (v.empty() || *end != '\0' || errno != 0 || x < lo || x > hi)
        throw fb::UsageError(flag + " expects a whole number from " + std::to_string(lo) + " to " +
                             std::to_string(hi) + ", not \"" + v + "\"");
    return x;
}

// One line of scripts/monkey.sh's table: frames, seconds, the scene's own
// object and tween counts (fresh -> peak), peak memory at 5k / 50k / the end.
std::string summaryLine(const fb::monkey::Report& r) {
    // A run that stopped before its first frame was counted has no tally for the scene, and the
    // line then shows zeros.
    const auto it = r.scenes.find(r.options.scene);
    const fb::monkey::SceneTally t = it == r.scenes.end() ? fb::monkey::SceneTally{} : it->second;
    // Finds the sample taken at exactly this frame and rounds it to whole megabytes: 1535 kB gives
    // 1 and 1536 kB gives 2. A frame without a sample gives "-".
    auto memoryAt = [&](int frame) -> std::string {
        for (const auto& [f, kb] : r.peakMemoryKb)
            if (f == frame) return std::to_string((kb + 512) / 1024);
        return "-";
    };
    // The first two columns look for frames 5000 and 50000 whatever --memory-marks says, so other
    // marks leave them as "-". The last one is filled because run() adds a sample at its final
    // frame.
    const std::string memory = memoryAt(5000) + "/" + memoryAt(50000) + "/" + memoryAt(r.framesRun);
    // snprintf cuts the line at 255 characters. A scene name longer than 14 is printed whole and
    // pushes the columns to the right.
    char line[256];
    std::snprintf(line, sizeof line, "%-14s %8d %8.1f %5zu -> %-5zu %5zu -> %-5zu %18s", r.options.scene.c_str(),
                  r.framesRun, r.seconds, t.freshObjects, t.peakObjects, t.freshTweens, t.peakTweens, memory.c_str());
    return line;
}

const char* kUsage =
    "usage: fidget_monkey --scene NAME [--frames N] [--seed N] [--dt S] [--size WxH] [--prefs FILE]\n"
    "                     [--trace-out FILE] [--dump FILE] [--report FILE] [--object-margin N]\n"
    "                     [--tween-margin N] [--settle N] [--away N] [--memory-marks A,B] [--memory-growth MB]\n";

}  // namespace

// Arguments are all read before anything runs, and every refusal is thrown as a UsageError, so the
// catch blocks at the end are the one place that turns failures into exit codes. The
// std::exception block has to stay last, as it would also take the exceptions derived from it.
int main(int argc, char** argv) {
    try {
        fb::monkey::Options o;
        std::string reportPath;
        const std::vector<std::string> args(argv + 1, argv + argc);
        for (std::size_t i = 0; i < args.size(); ++i) {
            const std::string& a = args[i];
            // Takes the next argument and moves i past it, so the loop does not read it again as a
            // flag. It is taken whatever it looks like: "--scene --seed" asks for a scene called
            // "--seed".
            auto value = [&]() -> std::string {
                if (i + 1 >= args.size()) throw fb::UsageError(a + " needs a value");
                return args[++i];
            };
            if (a == "--scene") o.scene = value();
            else if (a == "--frames") o.frames = static_cast<int>(number(a, value(), 1, 100000000));
            else if (a == "--seed") o.seed = static_cast<std::uint64_t>(number(a, value(), 0, 1LL << 62));
            else if (a == "--dt") {
                const std::string v = value();
                char* end = nullptr;
                const double dt = std::strtod(v.c_str(), &end);
                // Writing the lower bound as !(dt >= 0.0001) also refuses NaN, which strtod
                // accepts as "nan" and which would slip through dt < 0.0001. Infinity fails the
                // upper bound.
                if (v.empty() || *end != '\0' || !(dt >= 0.0001) || dt > 1)
                    throw fb::UsageError("--dt expects seconds per frame, from 0.0001 to 1");
                o.dt = static_cast<float>(dt);
            } else if (a == "--size") {
                const std::string v = value();
                // For "1080x1920" the x is at index 4, leaving "1080" and "1920". A second x stays
                // in the right half, where number() refuses it.
                const auto x = v.find('x');
                if (x == std::string::npos) throw fb::UsageError("--size expects WIDTHxHEIGHT");
                o.width = static_cast<int>(number(a, v.substr(0, x), 16, 8192));
                o.height = static_cast<int>(number(a, v.substr(x + 1), 16, 8192));
            } else if (a == "--prefs") o.prefs = value();
            else if (a == "--trace-out") o.traceOut = value();
            else if (a == "--dump") o.dumpOut = value();
            else if (a == "--report") reportPath = value();
            else if (a == "--object-margin") o.objectMargin = static_cast<std::size_t>(number(a, value(), 0, 1000000));
            else if (a == "--tween-margin") o.tweenMargin = static_cast<std::size_t>(number(a, value(), 0, 1000000));
            else if (a == "--settle") o.settleFrames = static_cast<int>(number(a, value(), 1, 100000));
            else if (a == "--away") o.awayFrames = static_cast<int>(number(a, value(), 1, 100000000));
            else if (a == "--memory-marks") {
                const std::string v = value();
                // "5000,50000" splits at index 4. The two may come in either order, since run()
                // sorts its own copy.
                const auto comma = v.find(',');
                if (comma == std::string::npos) throw fb::UsageError("--memory-marks expects FIRST,LAST");
                o.memoryMarks = {static_cast<int>(number(a, v.substr(0, comma), 1, 100000000)),
                                 static_cast<int>(number(a, v.substr(comma + 1), 1, 100000000))};
            } else if (a == "--memory-growth") o.memoryGrowthMb = static_cast<double>(number(a, value(), 0, 100000));
            else if (a == "--help" || a == "-h") {
                // Help ends the program at once with success. Arguments before it have already
                // been checked, and those after it are not read.
                std::printf("%s", kUsage);
                return 0;
            } else throw fb::UsageError("unknown argument \"" + a + "\"");
        }
        // Tested after the loop because the flags may come in any order.
        if (o.scene.empty()) throw fb::UsageError("--scene is needed");

        // An exception thrown while frames are played comes back as a fault in the report. One
        // thrown while the first scene loads leaves run() and lands in the catch blocks below.
        const fb::monkey::Report report = fb::monkey::run(o);
        const std::string json = report.toJson().dump(2) + "\n";
        // Standard output carries either the full JSON or, when the JSON goes to a file, the
        // one-line summary, but not both.
        if (reportPath.empty()) std::fputs(json.c_str(), stdout);
        else {
            fb::writeOutputFile(reportPath, json);
            std::printf("%s\n", summaryLine(report).c_str());
        }
        // Faults go to stderr so that the JSON or table line on stdout stays whole for whatever
        // reads it.
        for (const std::string& f : report.faults) std::fprintf(stderr, "fidget_monkey: %s: %s\n", o.scene.c_str(), f.c_str());
        return report.passed() ? 0 : 3;
    } catch (const fb::UsageError& e) {
        // The usage text is printed only here. A scene that does not load shares exit code 2, but
        // its message stands alone.
        std::fprintf(stderr, "fidget_monkey: %s\n%s", e.what(), kUsage);
        return 2;
    } catch (const fb::LoadError& e) {
        std::fprintf(stderr, "fidget_monkey: %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fidget_monkey: internal error: %s\n", e.what());
        return 1;
    }
}
