#pragma once
// Errors raised while reading files the game is given: scene files, templates,
// input traces, the prefs file. They name the file, the JSON path and the fault,
// and the command line turns them into exit code 2.
#include <stdexcept>
#include <string>

namespace fb {

class LoadError : public std::runtime_error {
public:
    LoadError(std::string file, std::string jsonPath, std::string fault)
        : std::runtime_error(format(file, jsonPath, fault)),
          file_(std::move(file)), path_(std::move(jsonPath)), fault_(std::move(fault)) {}

    const std::string& file() const { return file_; }
    const std::string& jsonPath() const { return path_; }
    const std::string& fault() const { return fault_; }

private:
    static std::string format(const std::string& file, const std::string& path, const std::string& fault) {
        std::string s = file.empty() ? std::string("<input>") : file;
        if (!path.empty()) s += ": at " + path;
        return s + ": " + fault;
    }
    std::string file_, path_, fault_;
};

// A command-line mistake (unknown flag, missing value): exit code 2 as well.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace fb
