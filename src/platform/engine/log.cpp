#include "platform/engine/log.h"

#include <cstdio>
#include <deque>

namespace engine {
namespace {
// Bounded so that a long headless run that never drains cannot grow without limit.
constexpr std::size_t kMaxBufferedLines = 4096;
std::deque<std::string> g_lines;
bool g_echo = true;
}  // namespace

void Log(LogLevel level, std::string_view message) {
  const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
  std::string line = std::string(prefix) + std::string(message);
  if (g_echo) std::fprintf(stderr, "%s\n", line.c_str());
  g_lines.push_back(std::move(line));
  if (g_lines.size() > kMaxBufferedLines) g_lines.pop_front();
}

std::vector<std::string> DrainLog() {
  std::vector<std::string> out(g_lines.begin(), g_lines.end());
  g_lines.clear();
  return out;
}

void SetLogEcho(bool echo) { g_echo = echo; }

}  // namespace engine
