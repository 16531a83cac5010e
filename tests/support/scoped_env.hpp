#pragma once
// Sets an environment variable for one scope and puts back what was there.
// The whole suite may run in one process: a variable left behind (a GL driver
// that does not exist, a data directory since deleted) would change what every
// later test finds.
#include <cstdlib>
#include <optional>
#include <string>

namespace fb::test {

class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_.c_str(), old_->c_str(), 1);
        else unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

}  // namespace fb::test
