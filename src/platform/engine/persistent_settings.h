#pragma once
// The engine's durable key-value store: 32-bit ints and floats under case-sensitive keys, kept in
// one folder. A set is on disk (in the kernel's hands) when the call returns, so a crash or a
// kill never loses it; only power loss can take back the sets made since the last Sync().
//
// On disk: settings-<gen>.snap holds every key as of a compaction, settings-<gen>.log holds the
// sets made after it, one checksummed record per set. Single process, single thread; the folder
// is locked against a second process.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class PersistentSettings {
 public:
  struct Entry {
    std::string key;
    bool isFloat = false;
    int32_t intValue = 0;
    float floatValue = 0.0f;
  };

  struct Options {
    // The log is folded into a fresh snapshot once it holds at least this many bytes...
    std::size_t compactAfterLogBytes = 256 * 1024;
    // ...and at least this many times the size of the live data, so compaction stays amortised.
    std::size_t compactLogToLiveRatio = 4;
  };

  // Longest key accepted by SetInt/SetFloat (std::invalid_argument beyond it).
  static constexpr std::size_t kMaxKeyBytes = 2048;
  // The highest generation a store file may carry; one numbered past it is not the store's and is
  // left alone. Generations count compactions, one at most every few hundred sets, so use never
  // comes near it; a store that does compacts at it in place instead of numbering past it.
  static constexpr uint64_t kMaxGeneration = uint64_t{1} << 60;

  // Opens or creates the store in `directory` (created with its parents if missing). Damaged
  // files are reported through LogWarning and kept aside; only an unusable folder throws
  // std::runtime_error. When the disk refuses the store's first files or a repair (a full disk),
  // it opens with everything that could be read and its files as they were: writeError() says
  // why, and the next set writes it all.
  explicit PersistentSettings(std::filesystem::path directory);
  PersistentSettings(std::filesystem::path directory, Options options);
  ~PersistentSettings();

  PersistentSettings(const PersistentSettings&) = delete;
  PersistentSettings& operator=(const PersistentSettings&) = delete;

  bool HasKey(std::string_view key) const;
  // A key holding the other type reads as missing.
  std::optional<int32_t> GetInt(std::string_view key) const;
  std::optional<float> GetFloat(std::string_view key) const;
  // May change the key's type. Throws std::system_error if the write fails (a full disk): the
  // value is then kept in memory, reads return it, and it is written again with the next set or
  // sync. std::invalid_argument for a key longer than kMaxKeyBytes.
  void SetInt(std::string_view key, int32_t value);
  void SetFloat(std::string_view key, float value);
  // Values set but not yet on disk (their writes failed).
  std::size_t unsavedCount() const { return unsaved_.size(); }
  // Why the last write failed, at the start or in a set; empty once one goes through.
  const std::string& writeError() const { return writeError_; }
  // Records and compactions written since the store opened: the browser's build copies its
  // files to the browser's storage when this moves.
  std::uint64_t writes() const { return writes_; }

  // Sorted by key.
  std::vector<Entry> Entries() const;
  // Flushes everything written so far to the device; std::runtime_error if the device fails.
  void Sync();
  const std::filesystem::path& Directory() const { return directory_; }

 private:
  struct Slot {
    uint32_t bits = 0;
    bool isFloat = false;
  };
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  using Map = std::unordered_map<std::string, Slot, KeyHash, std::equal_to<>>;

  void Open();
  void Set(std::string_view key, uint32_t bits, bool isFloat);
  void Append(std::string_view key, uint32_t bits, bool isFloat);
  // Appends the values whose writes failed; throws at the first that fails again.
  void WriteUnsaved();
  bool CompactionDue() const;
  // Writes generation `gen` (an empty log, then a snapshot of everything) and switches appends to
  // it. Throws if nothing changed; false when the snapshot could not be installed, so older
  // generations must stay. `gen` the current generation (only at kMaxGeneration) rewrites it in
  // place, the snapshot first.
  bool Compact(uint64_t gen);
  // The generation the next compaction writes: the next one, or this one again at the last.
  uint64_t NextGeneration() const;
  // Writes the snapshot of everything and an empty log of `gen` as synced temporaries; returns the
  // log's descriptor. Throws, with nothing left behind, when the disk refuses.
  int WriteFoldTemporaries(uint64_t gen);
  // Appends go to `fd`, the new empty log of `gen`, from now on.
  void SwitchLog(int fd, uint64_t gen);
  void RemoveGenerationsBefore(uint64_t gen);
  // Compacts into NextGeneration() and drops the older generations once its snapshot is in.
  void Fold();
  // The fold an opening needs (the first files, a repair); a refusal is kept in writeError_ and
  // logged, and the fold waits for the next set.
  void FoldAtStart();
  // Writes the fold that waits, if any, and the unsaved values; keeps the refusal in writeError_.
  void WriteWaiting();
  void MaybeCompact();
  void OpenLogForAppend(uint64_t gen);
  void CloseLog();

  std::filesystem::path directory_;
  Options options_;
  Map values_;
  std::size_t liveBytes_ = 0;
  uint64_t generation_ = 0;
  int logFd_ = -1;  // -1 until a fold the start needed is written
  uint64_t logSize_ = 0;
  uint64_t writes_ = 0;
  // Compaction that failed (disk full, say) is retried only after the log has grown this far.
  uint64_t nextCompactionAt_ = 0;
  int lockFd_ = -1;
  int folderLockFd_ = -1;
  std::vector<unsigned char> writeBuffer_;
  std::set<std::string, std::less<>> unsaved_;  // keys of values_ not yet in the log
  std::string writeError_;
};

}  // namespace engine
