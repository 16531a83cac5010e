// The fidgetbox executable: a window by default, or the headless run.
#include "engine/app/command_line.hpp"

int main(int argc, char** argv) { return fb::runCommandLine(argc, argv); }
