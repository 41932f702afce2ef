/*
 * Writes whole files so that they last, and gives damaged ones an unused name beside the original.
 * A replacement goes through a temporary file that is flushed before it is renamed over the
 * target; syncing the folder afterwards makes the rename itself last. The writing functions that
 * throw build a system error from errno, while the two that set a damaged file aside return an
 * empty optional.
 */
#include "platform/engine/durable_file.h"

#include <cerrno>
#include <ctime>
#include <system_error>

#include "platform/engine/os.h"

namespace engine {

[[noreturn]] void ThrowErrno(const std::string& what, int err) {
  throw std::system_error(err, std::generic_category(), what);
}

// Returns 0 or an errno value.
int WriteAllAt(int fd, const unsigned char* data, std::size_t n, uint64_t offset) {
  while (n > 0) {
    const long long w = os::WriteAt(fd, data, n, offset);
    if (w < 0) return errno;
    // A write that takes nothing could repeat forever, so it counts as an I/O error.
    if (w == 0) return EIO;
    data += w;
    n -= static_cast<std::size_t>(w);
    offset += static_cast<uint64_t>(w);
  }
  return 0;
}

void SyncDirectory(const std::filesystem::path& dir) {
  if (os::SyncFolder(dir) != 0) ThrowErrno("cannot sync profile folder " + os::Utf8Text(dir), errno);
}

// Creates `path` afresh with `data`, flushed to the device; returns the open descriptor.
int WriteDurableFile(const std::filesystem::path& path, const std::vector<unsigned char>& data) {
  const int fd = os::OpenFile(path, os::OpenMode::CreateTruncate);
  if (fd < 0) ThrowErrno("cannot create " + os::Utf8Text(path), errno);
  int err = WriteAllAt(fd, data.data(), data.size(), 0);
  // The error is saved at once, since closing and removing below may overwrite errno.
  if (err == 0 && os::SyncFile(fd) != 0) err = errno;
  if (err != 0) {
    os::CloseFile(fd);
    os::RemoveFile(path);
    ThrowErrno("cannot write " + os::Utf8Text(path), err);
  }
  return fd;
}

namespace {

// Names tried for a damaged copy of `path`, in turn.
class AsideNames {
 public:
  explicit AsideNames(const std::filesystem::path& path) : base_(path) {
    base_ += ".damaged-" + std::to_string(static_cast<long long>(std::time(nullptr)));
  }
  static constexpr int kTries = 999;
  std::filesystem::path operator[](int n) const {
    std::filesystem::path name = base_;
    // The first try has no suffix and the second ends in -2, up to -999 for n = 998.
    if (n > 0) name += "-" + std::to_string(n + 1);
    return name;
  }

 private:
  std::filesystem::path base_;
};

}  // namespace

std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& path) {
  const AsideNames names(path);
  for (int n = 0; n < AsideNames::kTries; ++n) {
    const std::filesystem::path target = names[n];
    if (os::HardLink(path, target) == 0) return target;
    // A taken name moves on to the next one; other failures, such as a file system without hard
    // links, fall through to a copy.
    if (errno == EEXIST) continue;
    std::error_code ec;
    if (std::filesystem::copy_file(path, target, std::filesystem::copy_options::none, ec)) return target;
    if (ec == std::errc::file_exists) continue;
    return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path) {
  const AsideNames names(path);
  for (int n = 0; n < AsideNames::kTries; ++n) {
    const std::filesystem::path target = names[n];
    if (os::EntryExists(target)) continue;  // an earlier copy: never replaced
    // Only ENOENT shows the name to be free; after another error the rename could replace
    // something.
    if (errno != ENOENT || os::RenameOver(path, target) != 0) return std::nullopt;
    return target;
  }
  return std::nullopt;
}

void ReplaceFileDurably(const std::filesystem::path& path, const std::vector<unsigned char>& data) {
  std::filesystem::path temp = path;
  temp += ".tmp";
  const int fd = WriteDurableFile(temp, data);
  os::CloseFile(fd);
  if (os::RenameOver(temp, path) != 0) {
    const int err = errno;
    os::RemoveFile(temp);
    ThrowErrno("cannot install " + os::Utf8Text(path), err);
  }
  // A bare file name has an empty parent path, which stands for the current folder.
  SyncDirectory(path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path());
}

}  // namespace engine
