#include "platform/engine/durable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <system_error>

namespace engine {

[[noreturn]] void ThrowErrno(const std::string& what, int err) {
  throw std::system_error(err, std::generic_category(), what);
}

// Returns 0 or an errno value.
int WriteAllAt(int fd, const unsigned char* data, std::size_t n, uint64_t offset) {
  while (n > 0) {
    const ssize_t w = ::pwrite(fd, data, n, static_cast<off_t>(offset));
    if (w < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (w == 0) return EIO;
    data += w;
    n -= static_cast<std::size_t>(w);
    offset += static_cast<uint64_t>(w);
  }
  return 0;
}

void SyncDirectory(const std::filesystem::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) ThrowErrno("cannot open profile folder " + dir.string(), errno);
  const int rc = ::fsync(fd);
  const int err = errno;
  ::close(fd);
  if (rc != 0) ThrowErrno("cannot sync profile folder " + dir.string(), err);
}

// Creates `path` afresh with `data`, flushed to the device; returns the open descriptor.
int WriteDurableFile(const std::filesystem::path& path, const std::vector<unsigned char>& data) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) ThrowErrno("cannot create " + path.string(), errno);
  int err = WriteAllAt(fd, data.data(), data.size(), 0);
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (err != 0) {
    ::close(fd);
    ::unlink(path.c_str());
    ThrowErrno("cannot write " + path.string(), err);
  }
  return fd;
}

namespace {

// Names tried for a damaged copy of `path`, in turn.
class AsideNames {
 public:
  explicit AsideNames(const std::filesystem::path& path)
      : base_(path.string() + ".damaged-" + std::to_string(static_cast<long long>(std::time(nullptr)))) {}
  static constexpr int kTries = 999;
  std::filesystem::path operator[](int n) const { return n == 0 ? base_ : base_ + "-" + std::to_string(n + 1); }

 private:
  std::string base_;
};

}  // namespace

std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& path) {
  const AsideNames names(path);
  for (int n = 0; n < AsideNames::kTries; ++n) {
    const std::filesystem::path target = names[n];
    if (::link(path.c_str(), target.c_str()) == 0) return target;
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
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0) continue;  // an earlier copy: never replaced
    if (errno != ENOENT || ::rename(path.c_str(), target.c_str()) != 0) return std::nullopt;
    return target;
  }
  return std::nullopt;
}

void ReplaceFileDurably(const std::filesystem::path& path, const std::vector<unsigned char>& data) {
  const std::filesystem::path temp = path.string() + ".tmp";
  const int fd = WriteDurableFile(temp, data);
  ::close(fd);
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    ThrowErrno("cannot install " + path.string(), err);
  }
  SyncDirectory(path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path());
}

}  // namespace engine
