/*
 * Gives tests scratch folders, whole-file reads and captured runs of the game binary. A run passes
 * its input and output through files in a scratch folder of its own, waits for the child to end,
 * then reads the results back before that folder goes. On Windows a file can be held open instead,
 * to see how other code copes with it.
 */
#include "test_support.h"

#include <gtest/gtest.h>
#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <fstream>
#include <random>
#include <sstream>

namespace testing_support {
namespace fs = std::filesystem;

TempDir::TempDir() {
  // Two random words make a name no other test process picks.
  std::random_device rd;
  fs::path base = ::testing::TempDir();
  for (int i = 0; i < 100; ++i) {
    fs::path p = base / ("wavebreak-" + std::to_string(rd()) + "-" + std::to_string(rd()));
    std::error_code ec;
    // False covers both a name already taken and an error, so path_ is only ever a folder made
    // here, and the destructor's remove_all deletes nobody else's files.
    if (fs::create_directory(p, ec)) {
      path_ = p;
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder");
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

// A final newline adds no empty line: "a\nb\n" gives two lines, and empty output gives none.
std::vector<std::string> ProcessResult::outLines() const {
  std::vector<std::string> lines;
  std::istringstream in(out);
  std::string l;
  while (std::getline(in, l)) lines.push_back(l);
  return lines;
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

#if !defined(_WIN32)
ProcessResult RunGame(const std::vector<std::string>& args, const std::string& input, const std::vector<std::string>& env,
                      const std::function<void()>& inChild) {
  // Must outlive both ReadFile calls below. The child leaves by _exit, not return, which would run
  // this destructor and delete the folder under the parent.
  TempDir io;
  fs::path in = io.path() / "in", out = io.path() / "out", err = io.path() / "err";
  std::ofstream(in, std::ios::binary) << input;
  pid_t pid = ::fork();
  if (pid == 0) {
    std::vector<std::string> all{WAVEBREAK_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (const auto& e : env) ::putenv(const_cast<char*>(e.c_str()));
    if (!std::freopen(in.c_str(), "rb", stdin) || !std::freopen(out.c_str(), "wb", stdout) ||
        !std::freopen(err.c_str(), "wb", stderr))
      ::_exit(127);
    if (inChild) inChild();
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int st = 0;
  ::waitpid(pid, &st, 0);
  ProcessResult r;
  // An exit code of 3 gives 3, death by a signal gives -1, and a failed redirect or execv gives
  // 127.
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  r.out = ReadFile(out);
  r.err = ReadFile(err);
  return r;
}
#endif

#if defined(_WIN32)
// A failed open does not throw, so callers learn of it from held().
FileHeldOpen::FileHeldOpen(const fs::path& path, unsigned long share)
    : handle_(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {}

FileHeldOpen::~FileHeldOpen() {
  if (held()) ::CloseHandle(handle_);
}

bool FileHeldOpen::held() const { return handle_ != INVALID_HANDLE_VALUE; }
#endif

std::string FixturePath(const std::string& relative) { return std::string(WAVEBREAK_TEST_FIXTURES) + "/" + relative; }

}  // namespace testing_support
