// The real window on a real X server (Xvfb): it opens, draws the scene, saves
// a screenshot on F12 and quits on Escape, as a player would see it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/run_command.hpp"
#include "tests/support/temp_dir.hpp"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace {

namespace fs = std::filesystem;

using fb::test::Outcome;

Outcome shell(const std::string& cmd) { return fb::test::runCommand(cmd); }

TEST(WindowRunner, OpensDrawsSavesAScreenshotAndQuitsOnEscape) {
    // The tools come with the project's setup script.
    ASSERT_EQ(shell("command -v xvfb-run xdotool").code, 0) << "xvfb-run and xdotool are needed (scripts/setup.sh)";
    fb::test::TempDir dir;
    // Waits for the window, presses F12, waits for the picture, presses
    // Escape and reports the game's exit code. Each wait has a deadline, so a
    // window that never comes fails instead of hanging.
    const std::string script = dir.write("drive.sh", R"SH(#!/bin/sh
"$1" --scene gallery --size 270x480 --prefs prefs.json > game.log 2>&1 &
game=$!
win=$(timeout 60 xdotool search --sync --onlyvisible --name '^fidgetbox$' | head -1)
[ -n "$win" ] || { echo "no window"; kill $game; exit 3; }
xdotool getwindowgeometry "$win"
sleep 1
xdotool key --window "$win" F12
n=0
while [ -z "$(ls fidgetbox-*.png 2>/dev/null)" ] && [ $n -lt 600 ]; do sleep 0.1; n=$((n+1)); done
xdotool key --window "$win" Escape
n=0
while kill -0 $game 2>/dev/null && [ $n -lt 600 ]; do sleep 0.1; n=$((n+1)); done
kill -0 $game 2>/dev/null && { echo "still running"; kill $game; exit 4; }
wait $game
code=$?
cat game.log
exit $code
)SH");
    // Under the sanitizer build, the leak check skips what SDL leaves in libdbus.
    const std::string leaks = std::string("LSAN_OPTIONS=suppressions=") + FIDGET_SOURCE_DIR + "/tests/app/window_leaks.supp ";
    const Outcome r = shell("cd '" + dir.path() + "' && " + leaks + "xvfb-run -a -s '-screen 0 1080x1920x24' sh drive.sh '" +
                            FIDGET_EXE + "'");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("Geometry: 270x480"), std::string::npos) << r.out;

    std::string shot;
    for (const auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().rfind("fidgetbox-", 0) == 0) shot = e.path().string();
    ASSERT_FALSE(shot.empty()) << r.out;
    int w = 0, h = 0, channels = 0;
    unsigned char* px = stbi_load(shot.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 270);
    EXPECT_EQ(h, 480);
    // The backdrop's pale top, and somewhere in the middle a toy's colour.
    const unsigned char* top = px + (2 * w + w / 2) * 4;
    EXPECT_GT(top[0], 220);
    EXPECT_GT(top[2], 220);
    int coloured = 0;
    for (int y = h / 4; y < 3 * h / 4; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = px + (y * w + x) * 4;
            const int hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
            coloured += hi - lo > 60;
        }
    stbi_image_free(px);
    EXPECT_GT(coloured, w * h / 40) << "no toys in the picture";
}

}  // namespace
