#pragma once
// The engine's log: lines go to standard error (never standard output, which belongs to the
// automation replies) and into a buffer that the automation `log` op drains.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

void Log(LogLevel level, std::string_view message);
inline void LogInfo(std::string_view m) { Log(LogLevel::Info, m); }
inline void LogWarning(std::string_view m) { Log(LogLevel::Warning, m); }
inline void LogError(std::string_view m) { Log(LogLevel::Error, m); }

// Lines logged since the last call, oldest first.
std::vector<std::string> DrainLog();
// Silences standard error (tests and benchmarks that expect noisy logs); the buffer still fills.
void SetLogEcho(bool echo);

}  // namespace engine
