#pragma once
// Errors raised while reading files the game is given: scene files, templates,
// input traces, the prefs file. They name the file, the JSON path and the fault,
// and the command line turns them into exit code 2.
//
// Code that checks one part of a file without knowing which file it is (a
// component checking its own values, a mesh generator, a reference resolved
// after the tree is built) raises an unplaced error: a fault and a JSON path
// relative to that part. The reader that knows the file places it.
#include <stdexcept>
#include <string>

namespace fb {

class LoadError : public std::runtime_error {
public:
    LoadError(std::string file, std::string jsonPath, std::string fault)
        : LoadError(true, std::move(file), std::move(jsonPath), std::move(fault)) {}

    // A fault at `jsonPath` (relative, may be empty) of the part being read.
    static LoadError unplaced(std::string jsonPath, std::string fault) {
        return LoadError(false, "", std::move(jsonPath), std::move(fault));
    }

    // The same fault in `file`, its path following `pathPrefix`; an error that
    // already knows its file comes back as it is.
    LoadError placedIn(const std::string& file, const std::string& pathPrefix) const {
        if (placed_) return *this;
        return LoadError(file, pathPrefix + path_, fault_);
    }

    bool placed() const { return placed_; }
    // Empty while unplaced.
    const std::string& file() const { return file_; }
    const std::string& jsonPath() const { return path_; }
    const std::string& fault() const { return fault_; }

private:
    LoadError(bool placed, std::string file, std::string jsonPath, std::string fault)
        : std::runtime_error(format(file, jsonPath, fault)), file_(std::move(file)), path_(std::move(jsonPath)),
          fault_(std::move(fault)), placed_(placed) {}

    static std::string format(const std::string& file, const std::string& path, const std::string& fault) {
        std::string s = file.empty() ? std::string("<input>") : file;
        if (!path.empty()) s += ": at " + path;
        return s + ": " + fault;
    }
    std::string file_, path_, fault_;
    bool placed_;
};

// A command-line mistake (unknown flag, missing value): exit code 2 as well.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace fb
