/*
 * Gives a test a uniquely named folder that lives as long as its TempDir object, plus helpers that
 * read or replace a whole file as raw bytes.
 */
#pragma once
// A fresh directory per test, removed afterwards, for the tests that touch files.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fb::test {

class TempDir {
public:
    TempDir() {
        // mkdtemp fills in the X's in place, so it needs the string's own writable buffer; the
        // name is kept only once the call has succeeded.
        std::string pattern = (std::filesystem::temp_directory_path() / "fidgetbox-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        // With an error_code a failed removal is not thrown, since an exception leaving a
        // destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string file(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

}  // namespace fb::test
