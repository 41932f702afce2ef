#pragma once
// Keeps the sound and video libraries under SDL from writing to the terminal while they look for
// devices (the sound library's probe of missing cards, the display library's notice of a missing
// runtime folder): what matters reaches the player as the game's own one-line notice.
#include <cstdio>

#if defined(_WIN32)
namespace frontend {
// Windows' sound and display libraries write nothing to the terminal.
class QuietStderr {
 public:
  QuietStderr() {}  // not defaulted: a scope that holds one is not an unused variable
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;
};
}  // namespace frontend
#else
#include <fcntl.h>
#include <unistd.h>

namespace frontend {

class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
    }
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace frontend
#endif
