// Placeholder entry point so the engine and its tests build before the frame
// loop and command line exist; the app task replaces this file.
#include <cstdio>

int main() {
    std::fputs("fidgetbox: the frame loop is not built yet\n", stderr);
    return 1;
}
