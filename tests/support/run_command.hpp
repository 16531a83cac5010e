#pragma once
// Running a command line as a QA script would (the game's executable, the
// monkey) and taking what it printed and how it ended.
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace fb::test {

struct Outcome {
    int code;         // the exit code; -1 when it did not exit normally
    std::string out;  // stdout and stderr together
};

inline Outcome runCommand(const std::string& command) {
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    std::string out;
    char buf[4096];
    while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    const int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

}  // namespace fb::test
