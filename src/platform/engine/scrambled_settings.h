#pragma once
// The stored-settings layer the game talks to. Keys and values are scrambled before they reach
// the PersistentSettings underneath, so a casual look at the profile shows neither names nor
// amounts. This is obfuscation, not protection: anyone who has the scramble key can read and
// edit the profile.
//
// Entries written under one scramble key are invisible under another. Types are kept as the
// underlying store's types, so a key's type survives; float bits round-trip exactly.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/engine/persistent_settings.h"

namespace engine {

class ScrambledSettings {
 public:
  using Entry = PersistentSettings::Entry;

  // Longest key accepted by SetInt/SetFloat (std::invalid_argument beyond it); longer keys read
  // as missing.
  static constexpr std::size_t kMaxKeyBytes = 1024;

  // `store` must outlive this object.
  ScrambledSettings(PersistentSettings& store, const std::string& scrambleKey);

  bool HasKey(std::string_view key) const;
  // Missing keys, and keys holding the other type, read as 0 / 0.0 or as `def`.
  int32_t GetInt(std::string_view key) const;
  int32_t GetInt(std::string_view key, int32_t def) const;
  float GetFloat(std::string_view key) const;
  float GetFloat(std::string_view key, float def) const;
  // False when the disk refused the write (logged): the value is kept in memory and written
  // again with the next set. The game plays on either way; tools report it.
  bool SetInt(std::string_view key, int32_t v);
  bool SetFloat(std::string_view key, float v);
  // Why the last refused write failed (empty after a write that went through): a set, or the
  // store's own files at its start (a repair the disk refused).
  const std::string& lastWriteError() const { return store_.writeError(); }

  // For tools: the unscrambled keys written under this scramble key, sorted by key.
  std::vector<Entry> Entries() const;

 private:
  bool ReportWriteFailure(std::string_view key, const std::system_error& e);
  PersistentSettings& store_;
  uint64_t seed_;
};

}  // namespace engine
