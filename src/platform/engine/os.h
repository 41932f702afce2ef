#pragma once
// What the game needs of the system that the standard library does not give: the profile's file
// calls (descriptors written at an offset and flushed to the device, exclusive locks, renames
// over an existing file, hard links), the program's own folders, its command line and the
// user's language. One header, one implementation per system (os_posix.cpp, os_windows.cpp).
// The file calls answer as POSIX does: -1 (or false) with errno set.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine::os {

// The game keeps its paths as UTF-8 text; a narrow string means the system's code page to
// Windows' C++ library, so paths are made from and told as UTF-8 through these two.
inline std::filesystem::path Utf8Path(std::string_view text) { return std::u8string(text.begin(), text.end()); }
inline std::string Utf8Text(const std::filesystem::path& path) {
  const std::u8string u = path.u8string();
  return {u.begin(), u.end()};
}

enum class OpenMode {
  Read,            // an existing file, read only
  Write,           // an existing file, write only
  CreateTruncate,  // created or emptied, read and write
  Lock,            // created if missing, kept as it is, read and write
};

int OpenFile(const std::filesystem::path& path, OpenMode mode);
int CloseFile(int fd);
// Bytes read (0 at the end) or -1.
long long ReadFile(int fd, void* data, std::size_t n);
// Bytes written at `offset` or -1; the file's own position is not used.
long long WriteAt(int fd, const void* data, std::size_t n, std::uint64_t offset);
int TruncateFile(int fd, std::uint64_t size);
// Data and size on the device.
int SyncFile(int fd);
// The data on the device (the size too where it changed), which may cost less.
int SyncData(int fd);
// Whether an open descriptor is a regular file (not a pipe, a device or a folder), with its size.
bool IsRegularFile(int fd, std::uint64_t* size);
// Takes `fd`'s file for this process alone, without waiting: EWOULDBLOCK when another holds it.
int LockExclusive(int fd);
// A descriptor that keeps the folder from being taken by a second process, or -1.
int LockFolder(const std::filesystem::path& dir);
// Makes renames and creations in `dir` durable.
int SyncFolder(const std::filesystem::path& dir);
// Replaces `to` with `from` in one step.
int RenameOver(const std::filesystem::path& from, const std::filesystem::path& to);
int RemoveFile(const std::filesystem::path& path);
int HardLink(const std::filesystem::path& from, const std::filesystem::path& to);
// Whether anything (a file, a folder, a dangling link) has this name; errno says why not.
bool EntryExists(const std::filesystem::path& path);
// Whether this process may create files in `dir`.
bool FolderWritable(const std::filesystem::path& dir);
// Makes a new folder of a name no one else has, "<prefix><6 letters>" under `under`; empty when
// it cannot (errno says why).
std::filesystem::path MakeFreshFolder(const std::filesystem::path& under, const std::string& prefix);
// The command line's arguments as UTF-8, whatever the system's own encoding of them.
std::vector<std::string> CommandLineArguments(int argc, char** argv);
// The folder of the running executable; empty when the system does not say.
std::filesystem::path ExecutableFolder();
// A program started from a terminal writes its lines there, also where the system gives a
// windowed program none (Windows); elsewhere nothing to do.
void UseParentTerminal();
// The user's language as the system names it, in lower case letters only ("pt" for pt_BR.UTF-8
// or pt-BR); empty when it names none.
std::string UserLanguage();
// The folder where this user's programs keep their data: $XDG_DATA_HOME or ~/.local/share here,
// %APPDATA% on Windows; empty when the system names none.
std::filesystem::path UserDataFolder();

}  // namespace engine::os
