#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// File access for what the game keeps in its data folder. Only regular files are read or
// written: a FIFO, a device or a folder at a path is refused at once, never waited on. Writes
// that replace a file go through a temporary file that reaches the storage before it is renamed
// over the path, and the folder is synced after the rename, so a crash of the machine at any
// moment leaves either the old file or the new one.
namespace eng::platform {

enum class FileRead { Ok, Missing, Failed };

// Reads the whole regular file at `path` into `out` (at most `maxSize` bytes). On Failed, `why`
// says why in a few words ("not a regular file (a FIFO)", "a symbolic link loop", ...).
FileRead readRegularFile(const std::string& path, std::size_t maxSize,
                         std::vector<std::uint8_t>& out, std::string& why);

// The same into text, for content, replays and settings.
FileRead readTextFile(const std::string& path, std::size_t maxSize, std::string& out,
                      std::string& why);

// Replaces the file at `path` with `bytes`: written to "<path>.tmp", synced, renamed over the
// path, then the folder synced. False with `why` set when the path was left as it was.
bool replaceFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string& why);
// The same with the temporary file named by the caller; touches the heap only on failure.
bool replaceFile(const std::string& path, const std::string& temp,
                 std::span<const std::uint8_t> bytes, std::string& why);

// Writes `bytes` at offset 0 of the existing regular file at `path` (no create, no symbolic
// link, no length change): one write that a killed process leaves whole.
bool writeInPlace(const std::string& path, std::span<const std::uint8_t> bytes);

// Flushes the file's data to its storage.
bool syncFile(const std::string& path);

// Renames `from` to `to` and syncs the folder, so the move outlives a crash of the machine.
// False with `why` set; errno is kept from the failing call.
bool moveFile(const std::string& from, const std::string& to, std::string& why);

// Whether anything (a file, a folder, a dangling link) stands at `path`.
bool pathTaken(const std::string& path);

// "<path>.<what>-yyyyMMdd-HHmmss" in local time, with "-2", "-3"... when that name is taken: the
// name under which a file that could not be read is kept.
std::string asideName(const std::string& path, const std::string& what);

// "" when `path` is a folder that can be read; else the path and what is wrong with it ("X does
// not exist", "X is a file, not a folder", "X: a symbolic link loop").
std::string folderProblem(const std::string& path);

// "" when a file can be written at `path` (its folder exists and takes new files, and no folder
// stands at the path); else the path and what is wrong.
std::string unwritableFile(const std::string& path);

// Names of the regular files in `folder` that end in `suffix`, sorted; none when the folder
// cannot be read.
std::vector<std::string> filesIn(const std::string& folder, const std::string& suffix);

// Removes the regular file at `path` and syncs its folder. False with `why` set.
bool removeFile(const std::string& path, std::string& why);

// The folder part of `path` ("." when it has none).
std::string folderOf(const std::string& path);

}  // namespace eng::platform
