#include <cstdio>

#include "engine/app/command_line.hpp"

namespace fb {

// Until the platform layer opens real windows, a window run shows the same
// frames headless and says so.
int runWindow(const RunOptions& options) {
    std::fprintf(stderr, "fidgetbox: no window support in this build yet; running headless\n");
    RunOptions o = options;
    o.headless = true;
    return runHeadless(o);
}

}  // namespace fb
