/*
 * Answers the engine's system calls outside Windows, mostly as thin wrappers that leave the
 * kernel's result and errno for the caller. Descriptors belong to the caller and are opened
 * close-on-exec, so a program started from this one inherits neither them nor their locks. No
 * state is kept between calls, and where closing a descriptor could overwrite errno, it is saved
 * first.
 */
#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/engine/os.h"

namespace engine::os {

int OpenFile(const std::filesystem::path& path, OpenMode mode) {
  switch (mode) {
    // Not blocking: a pipe or a device standing in for a file must not hang the start.
    case OpenMode::Read: return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    case OpenMode::Write: return ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    case OpenMode::CreateTruncate: return ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    case OpenMode::Lock: return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
  }
  // Reached only by a value outside the enum, since each named mode returns above.
  errno = EINVAL;
  return -1;
}

int CloseFile(int fd) { return ::close(fd); }

long long ReadFile(int fd, void* data, std::size_t n) {
  for (;;) {
    const ssize_t got = ::read(fd, data, n);
    // A signal that arrives before any byte is read gives EINTR, which is no failure, so the call
    // is repeated.
    if (got >= 0 || errno != EINTR) return got;
  }
}

long long WriteAt(int fd, const void* data, std::size_t n, std::uint64_t offset) {
  for (;;) {
    const ssize_t w = ::pwrite(fd, data, n, static_cast<off_t>(offset));
    // A short count goes back as it is: the caller must write the rest at offset plus that count.
    if (w >= 0 || errno != EINTR) return w;
  }
}

int TruncateFile(int fd, std::uint64_t size) { return ::ftruncate(fd, static_cast<off_t>(size)); }

int SyncFile(int fd) { return ::fsync(fd); }

int SyncData(int fd) { return ::fdatasync(fd); }

bool IsRegularFile(int fd, std::uint64_t* size) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  // The size is filled in even when the answer is false because the descriptor is not a regular
  // file.
  if (size) *size = static_cast<std::uint64_t>(st.st_size);
  return S_ISREG(st.st_mode);
}

int LockExclusive(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB); }

// The folder is locked as well as the lock file: deleting the lock file while the game runs
// must not let a second process in (a new file would lock afresh).
int LockFolder(const std::filesystem::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // close may change errno, and callers tell EWOULDBLOCK (held elsewhere) from other failures.
    const int err = errno;
    ::close(fd);
    errno = err;
    return -1;
  }
  // The lock lasts only while this descriptor is open, so the caller must keep it.
  return fd;
}

int SyncFolder(const std::filesystem::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  const int rc = ::fsync(fd);
  const int err = errno;
  ::close(fd);
  errno = err;
  return rc;
}

int RenameOver(const std::filesystem::path& from, const std::filesystem::path& to) {
  return ::rename(from.c_str(), to.c_str());
}

int RemoveFile(const std::filesystem::path& path) { return ::unlink(path.c_str()); }

int HardLink(const std::filesystem::path& from, const std::filesystem::path& to) {
  return ::link(from.c_str(), to.c_str());
}

bool EntryExists(const std::filesystem::path& path) {
  struct stat st {};
  // lstat does not follow a link, so a dangling one still counts.
  return ::lstat(path.c_str(), &st) == 0;
}

// Creating an entry needs search permission on the folder as well as write permission.
bool FolderWritable(const std::filesystem::path& dir) { return ::access(dir.c_str(), W_OK | X_OK) == 0; }

std::filesystem::path MakeFreshFolder(const std::filesystem::path& under, const std::string& prefix) {
  std::string pattern = (under / (prefix + "XXXXXX")).string();
  // mkdtemp replaces the six X's in place, so pattern then holds the real name.
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) { return {argv, argv + argc}; }

std::filesystem::path ExecutableFolder() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe.parent_path();
}

void UseParentTerminal() {}

std::string UserLanguage() {
  // The first variable that is not empty decides, even if it yields no letters: "C.UTF-8" gives
  // "c" and later ones are not asked.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"}) {
    const char* v = std::getenv(var);
    if (!v || !*v) continue;
    std::string code;
    for (const char* c = v; (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z'); ++c)
      code += static_cast<char>(*c >= 'A' && *c <= 'Z' ? *c - 'A' + 'a' : *c);
    return code;
  }
  return {};
}

std::filesystem::path UserDataFolder() {
  // A relative path here is passed over in favour of HOME.
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x && std::filesystem::path(x).is_absolute()) return x;
  if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".local/share";
  return {};
}

}  // namespace engine::os
#endif
