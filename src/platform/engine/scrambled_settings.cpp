#include "platform/engine/scrambled_settings.h"

#include <algorithm>
#include <array>
#include "platform/engine/bit_cast.h"
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/engine/hash.h"
#include "platform/engine/log.h"

// A stored key is base64url (no padding) of: a 32-bit tag (a keyed hash of the key) followed by
// the key bytes xored with a keyed xorshift stream seeded from the tag. The tag makes every key's
// stream different, lets Entries() reject keys written under another scramble key, and lets a
// lookup stay one hash plus one encode. Values are xored with a mask derived from the key's hash
// and type, so equal amounts look different under different keys.

namespace engine {
namespace {

constexpr std::size_t kTagBytes = 4;
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

uint64_t KeyHash(uint64_t seed, std::string_view key) { return Mix64(HashBytes(kBytesBasis ^ seed, key) ^ key.size()); }

uint32_t TagOf(uint64_t hash) { return static_cast<uint32_t>(hash); }

uint32_t ValueMask(uint64_t hash, bool isFloat) {
  return static_cast<uint32_t>(Mix64(hash ^ (isFloat ? kGoldenGamma : 0xD1B54A32D192ED03ull)) >> 16);
}

class Stream {
 public:
  Stream(uint64_t seed, uint32_t tag) : state_(Mix64(seed ^ (uint64_t{tag} * 0xA24BAED4963EE407ull)) | 1) {}
  unsigned char Next() {
    if (left_ == 0) {
      state_ ^= state_ >> 12;
      state_ ^= state_ << 25;
      state_ ^= state_ >> 27;
      word_ = state_ * 0x2545F4914F6CDD1Dull;
      left_ = 8;
    }
    --left_;
    const auto b = static_cast<unsigned char>(word_);
    word_ >>= 8;
    return b;
  }

 private:
  uint64_t state_;
  uint64_t word_ = 0;
  int left_ = 0;
};

// The scrambled form of one key, built on the stack for ordinary key lengths so that gets and
// sets do not allocate.
class StoredKey {
 public:
  StoredKey(uint64_t seed, std::string_view key) : hash_(KeyHash(seed, key)) {
    const std::size_t rawLen = kTagBytes + key.size();
    const std::size_t outLen = (rawLen * 4 + 2) / 3;
    char* out = small_.data();
    if (outLen > small_.size()) {
      big_.resize(outLen);
      out = big_.data();
    }
    const uint32_t tag = TagOf(hash_);
    Stream stream(seed, tag);
    auto rawAt = [&](std::size_t i) -> unsigned {
      if (i < kTagBytes) return (tag >> (8 * i)) & 0xFF;
      return static_cast<unsigned char>(key[i - kTagBytes]) ^ stream.Next();
    };
    std::size_t o = 0;
    for (std::size_t i = 0; i < rawLen; i += 3) {
      const std::size_t n = std::min<std::size_t>(3, rawLen - i);
      unsigned v = rawAt(i) << 16;
      if (n > 1) v |= rawAt(i + 1) << 8;
      if (n > 2) v |= rawAt(i + 2);
      out[o++] = kAlphabet[(v >> 18) & 63];
      out[o++] = kAlphabet[(v >> 12) & 63];
      if (n > 1) out[o++] = kAlphabet[(v >> 6) & 63];
      if (n > 2) out[o++] = kAlphabet[v & 63];
    }
    view_ = std::string_view(out, o);
  }
  StoredKey(const StoredKey&) = delete;
  StoredKey& operator=(const StoredKey&) = delete;

  std::string_view View() const { return view_; }
  uint64_t Hash() const { return hash_; }

 private:
  uint64_t hash_;
  std::array<char, 192> small_;
  std::string big_;
  std::string_view view_;
};

int DecodeChar(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '-') return 62;
  if (c == '_') return 63;
  return -1;
}

// The plain key behind a stored key, or nothing if it was not written under this seed.
std::optional<std::string> Unscramble(uint64_t seed, std::string_view stored) {
  if (stored.size() % 4 == 1) return std::nullopt;
  std::string raw;
  raw.reserve(stored.size() * 3 / 4);
  unsigned acc = 0;
  int bits = 0;
  for (const char c : stored) {
    const int d = DecodeChar(c);
    if (d < 0) return std::nullopt;
    acc = (acc << 6) | static_cast<unsigned>(d);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      raw.push_back(static_cast<char>((acc >> bits) & 0xFF));
    }
  }
  // Leftover bits must be zero, so each plain key has exactly one stored form.
  if ((acc & ((1u << bits) - 1)) != 0 || raw.size() < kTagBytes) return std::nullopt;
  uint32_t tag = 0;
  for (std::size_t i = 0; i < kTagBytes; ++i) tag |= uint32_t{static_cast<unsigned char>(raw[i])} << (8 * i);
  Stream stream(seed, tag);
  std::string key(raw.size() - kTagBytes, '\0');
  for (std::size_t i = 0; i < key.size(); ++i) {
    key[i] = static_cast<char>(static_cast<unsigned char>(raw[kTagBytes + i]) ^ stream.Next());
  }
  if (TagOf(KeyHash(seed, key)) != tag) return std::nullopt;
  return key;
}

}  // namespace

ScrambledSettings::ScrambledSettings(PersistentSettings& store, const std::string& scrambleKey)
    : store_(store), seed_(Mix64(HashBytes(0x84222325CBF29CE4ull, scrambleKey))) {}

bool ScrambledSettings::HasKey(std::string_view key) const {
  if (key.size() > kMaxKeyBytes) return false;
  return store_.HasKey(StoredKey(seed_, key).View());
}

int32_t ScrambledSettings::GetInt(std::string_view key) const { return GetInt(key, 0); }

int32_t ScrambledSettings::GetInt(std::string_view key, int32_t def) const {
  if (key.size() > kMaxKeyBytes) return def;
  const StoredKey stored(seed_, key);
  const auto v = store_.GetInt(stored.View());
  if (!v) return def;
  return static_cast<int32_t>(static_cast<uint32_t>(*v) ^ ValueMask(stored.Hash(), false));
}

float ScrambledSettings::GetFloat(std::string_view key) const { return GetFloat(key, 0.0f); }

float ScrambledSettings::GetFloat(std::string_view key, float def) const {
  if (key.size() > kMaxKeyBytes) return def;
  const StoredKey stored(seed_, key);
  const auto v = store_.GetFloat(stored.View());
  if (!v) return def;
  return std::bit_cast<float>(std::bit_cast<uint32_t>(*v) ^ ValueMask(stored.Hash(), true));
}

bool ScrambledSettings::SetInt(std::string_view key, int32_t v) {
  if (key.size() > kMaxKeyBytes) throw std::invalid_argument("settings key longer than " + std::to_string(kMaxKeyBytes) + " bytes");
  const StoredKey stored(seed_, key);
  try {
    store_.SetInt(stored.View(), static_cast<int32_t>(static_cast<uint32_t>(v) ^ ValueMask(stored.Hash(), false)));
  } catch (const std::system_error& e) {
    return ReportWriteFailure(key, e);
  }
  return true;
}

bool ScrambledSettings::SetFloat(std::string_view key, float v) {
  if (key.size() > kMaxKeyBytes) throw std::invalid_argument("settings key longer than " + std::to_string(kMaxKeyBytes) + " bytes");
  const StoredKey stored(seed_, key);
  // The masked bits may form any float, NaNs included; the store copies bits and never computes.
  try {
    store_.SetFloat(stored.View(), std::bit_cast<float>(std::bit_cast<uint32_t>(v) ^ ValueMask(stored.Hash(), true)));
  } catch (const std::system_error& e) {
    return ReportWriteFailure(key, e);
  }
  return true;
}

// The game has no way to act on a failed save (a full disk, a pulled drive): it keeps playing
// with its in-memory values, which the store writes again with the next set, and the log says in
// one line what is waiting.
bool ScrambledSettings::ReportWriteFailure(std::string_view key, const std::system_error& e) {
  LogError("the profile could not save '" + std::string(key) + "' (" + e.what() + "); " +
           std::to_string(store_.unsavedCount()) + " values wait in memory to be written again");
  return false;
}

std::vector<ScrambledSettings::Entry> ScrambledSettings::Entries() const {
  std::vector<Entry> out;
  for (PersistentSettings::Entry& e : store_.Entries()) {
    auto key = Unscramble(seed_, e.key);
    if (!key) continue;
    const uint64_t hash = KeyHash(seed_, *key);
    e.key = std::move(*key);
    if (e.isFloat) {
      e.floatValue = std::bit_cast<float>(std::bit_cast<uint32_t>(e.floatValue) ^ ValueMask(hash, true));
    } else {
      e.intValue = static_cast<int32_t>(static_cast<uint32_t>(e.intValue) ^ ValueMask(hash, false));
    }
    out.push_back(std::move(e));
  }
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  return out;
}

}  // namespace engine
