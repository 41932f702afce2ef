// The profile store's files as a damaged disk or a hostile user might leave them: the input's
// first byte says which file it becomes (a snapshot or a log, and of which generation), the
// rest is its content. The store must open, report, keep what it can and go on writing.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/engine/log.h"
#include "platform/engine/persistent_settings.h"

namespace fs = std::filesystem;

namespace {

const fs::path& Folder() {
  static const fs::path dir = [] {
    engine::SetLogEcho(false);
    return fs::temp_directory_path() / ("wavebreak-store-fuzz-" + std::to_string(::getpid()));
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const fs::path& dir = Folder();
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  const bool snapshot = data[0] & 1;
  const unsigned gen = 1 + (data[0] >> 1) % 3;
  {
    std::ofstream out(dir / ("settings-" + std::to_string(gen) + (snapshot ? ".snap" : ".log")), std::ios::binary);
    out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  try {
    engine::PersistentSettings store(dir);
    for (const auto& e : store.Entries()) (void)store.GetInt(e.key);
    store.SetInt("after", 1);
  } catch (const std::runtime_error&) {
    // Only an unusable folder may throw; here the folder is always usable.
    __builtin_trap();
  }
  engine::DrainLog();
  {
    engine::PersistentSettings again(dir);
    if (again.GetInt("after") != 1) __builtin_trap();  // an acknowledged set was lost
  }
  engine::DrainLog();
  return 0;
}
