#include "platform/engine/log.h"

#include <atomic>
#include <cstdio>
#include <deque>
#include <mutex>

namespace engine {
namespace {
// Bounded so that a long headless run that never drains cannot grow without limit.
constexpr std::size_t kMaxBufferedLines = 4096;
// A background scene read logs from its own thread while the frame logs from the main one.
std::mutex g_mutex;
std::deque<std::string> g_lines;  // guarded by g_mutex
std::atomic<bool> g_echo = true;
}  // namespace

void Log(LogLevel level, std::string_view message) {
  const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
  std::string line = std::string(prefix) + std::string(message);
  std::lock_guard lock(g_mutex);
  // Under the lock too, so that two threads' lines never interleave on the terminal.
  if (g_echo) std::fprintf(stderr, "%s\n", line.c_str());
  g_lines.push_back(std::move(line));
  if (g_lines.size() > kMaxBufferedLines) g_lines.pop_front();
}

std::vector<std::string> DrainLog() {
  std::lock_guard lock(g_mutex);
  std::vector<std::string> out(g_lines.begin(), g_lines.end());
  g_lines.clear();
  return out;
}

void SetLogEcho(bool echo) { g_echo = echo; }

}  // namespace engine
