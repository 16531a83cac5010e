#pragma once
// Reading the files the game is handed from outside: scene files, templates,
// the build list, input traces and the prefs file. Each is a regular file of a
// bounded size. A FIFO would hang the game waiting for a writer, a device
// (/dev/zero) would read until memory ran out, and nothing the game reads
// legitimately comes near the cap.
#include <cstddef>
#include <string>

namespace fb {

// Tens of megabytes: far beyond any scene, trace or prefs file the game writes.
inline constexpr std::size_t kMaxInputFileBytes = std::size_t(32) << 20;

// Reads a whole regular file into `out`. Returns 0, or the errno of an open or
// read that failed (ENOENT when nothing is there, EACCES when it may not be
// read). Throws LoadError(path, "", fault) for a path that is there but is a
// directory or anything else that is not a regular file, or that holds more
// than `limit` bytes.
int readRegularFile(const std::string& path, std::string& out, std::size_t limit = kMaxInputFileBytes);

// The same, with every failure a LoadError ("cannot be opened (…)").
std::string readInputFile(const std::string& path, std::size_t limit = kMaxInputFileBytes);

// "a FIFO", "a directory", "a character device" … for messages about a path.
std::string describeFileType(unsigned mode);

}  // namespace fb
