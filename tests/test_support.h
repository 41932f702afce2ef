#pragma once
// Helpers shared by the tests: temporary folders, running the real game binary, fixture scenes.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

// A fresh empty folder under the test temp dir, removed when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

struct ProcessResult {
  int status = -1;  // exit status, or -1 when killed
  std::string out;
  std::string err;
  std::vector<std::string> outLines() const;
};

#if !defined(_WIN32)
// Only the whole games run the game binary, and they are not built for Windows.
// Runs the game binary with arguments and `input` on its standard input.
// `env` entries are "NAME=value" added to the environment of the game; `inChild` runs in the
// game's process just before the game starts (limits, signals).
ProcessResult RunGame(const std::vector<std::string>& args, const std::string& input = "",
                      const std::vector<std::string>& env = {}, const std::function<void()>& inChild = {});
#endif

#if defined(_WIN32)
// A file open in this process as another program would hold it: `share` is what it lets others
// do meanwhile (CreateFileW's FILE_SHARE_* bits; 0 for nothing). Closed when the object goes.
class FileHeldOpen {
 public:
  FileHeldOpen(const std::filesystem::path& path, unsigned long share);
  ~FileHeldOpen();
  FileHeldOpen(const FileHeldOpen&) = delete;
  FileHeldOpen& operator=(const FileHeldOpen&) = delete;
  bool held() const;

 private:
  void* handle_;
};
#endif

std::string FixturePath(const std::string& relative);
std::string ReadFile(const std::filesystem::path& p);

}  // namespace testing_support
