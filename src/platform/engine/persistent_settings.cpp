#include "platform/engine/persistent_settings.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <map>
#include <stdexcept>
#include <system_error>

#include "platform/engine/bit_cast.h"
#include "platform/engine/durable_file.h"
#include "platform/engine/log.h"
#include "platform/engine/os.h"

// File layout (all integers little-endian):
//   header (20 bytes): "WBST", kind ('S' snapshot / 'L' log), version 1, 0, 0, generation (u64),
//                      CRC-32C of the first 16 bytes.
//   record (12 + n):   type ('I' int / 'F' float / 'E' end of snapshot), 0, key length n (u16),
//                      value bits (u32; the record count for 'E'), CRC-32C of bytes 0..7 and the
//                      key, then the n key bytes.
// No record crosses a 4 KiB boundary: when one would, zero filler runs up to the boundary and the
// record starts there. The kernel only ever stops a write cut short by a kill at a page
// boundary, so a kill leaves a log ending at a record or at a boundary after filler, never in a
// torn record. Any torn record we meet is therefore real damage, and every 4 KiB boundary is a
// record start, which keeps resynchronising after damage easy.
//
// Generations: settings-<g>.snap holds every key at compaction g; settings-<g>.log holds the sets
// after it. Compaction to g+1 writes both as temporaries, installs the log first (so sets go
// there from then on) and the snapshot second, then deletes generation g. Opening replays from
// the newest complete snapshot onwards, oldest first; with no deletes in the API, replaying a
// stale file before a newer one cannot change the result, so every intermediate state reads
// correctly.
//
// At kMaxGeneration a compaction rewrites that same generation instead: the snapshot first, then
// the empty log. In between, the new snapshot and the old log read as the store did, because the
// old log's last record of each key it holds is that key's value (nothing waits unsaved beside
// it: those values stay waiting until the log too is replaced).

namespace engine {
namespace {

constexpr std::size_t kPage = 4096;
constexpr uint64_t kMaxGeneration = PersistentSettings::kMaxGeneration;
// No store file grows past a few megabytes in use (the log is folded into a snapshot at 256 KB);
// of a bigger one only this much is read, and it is reported.
constexpr std::size_t kMaxFileBytes = 4u << 20;
constexpr std::size_t kHeaderBytes = 20;
constexpr std::size_t kRecordHeaderBytes = 12;
constexpr std::size_t kMaxRecordBytes = kRecordHeaderBytes + PersistentSettings::kMaxKeyBytes;
constexpr unsigned char kTypeFill = 0;
constexpr unsigned char kTypeInt = 'I';
constexpr unsigned char kTypeFloat = 'F';
constexpr unsigned char kTypeEnd = 'E';
constexpr unsigned char kKindSnapshot = 'S';
constexpr unsigned char kKindLog = 'L';
constexpr unsigned char kVersion = 1;
constexpr std::size_t kMinCompactionBackoff = 64 * 1024;

static_assert(2 * kMaxRecordBytes < kPage + kMaxRecordBytes, "filler plus record must fit the write buffer");
static_assert(kMaxRecordBytes < kPage, "a record must fit in one page");

constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0x82F63B78u : c >> 1;
    table[i] = c;
  }
  return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

uint32_t CrcUpdate(uint32_t crc, const unsigned char* data, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) crc = kCrcTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return crc;
}

void Put16(unsigned char* p, uint16_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}
void Put32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void Put64(unsigned char* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
uint16_t Get16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Get32(const unsigned char* p) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

void EncodeHeader(unsigned char* out, unsigned char kind, uint64_t gen) {
  std::memcpy(out, "WBST", 4);
  out[4] = kind;
  out[5] = kVersion;
  out[6] = 0;
  out[7] = 0;
  Put64(out + 8, gen);
  Put32(out + 16, ~CrcUpdate(~0u, out, 16));
}

uint32_t RecordCrc(const unsigned char* head, const unsigned char* key, std::size_t keyLen) {
  return ~CrcUpdate(CrcUpdate(~0u, head, 8), key, keyLen);
}

// Writes filler (if needed) and the record for a file position of `offset`; returns the bytes
// used. `out` needs room for kPage + kMaxRecordBytes.
std::size_t PlaceRecord(unsigned char* out, uint64_t offset, unsigned char type, std::string_view key,
                        uint32_t bits) {
  const std::size_t recordLen = kRecordHeaderBytes + key.size();
  const std::size_t room = kPage - static_cast<std::size_t>(offset % kPage);
  const std::size_t fill = recordLen > room ? room : 0;
  std::memset(out, 0, fill);
  unsigned char* r = out + fill;
  r[0] = type;
  r[1] = 0;
  Put16(r + 2, static_cast<uint16_t>(key.size()));
  Put32(r + 4, bits);
  if (!key.empty()) std::memcpy(r + kRecordHeaderBytes, key.data(), key.size());
  Put32(r + 8, RecordCrc(r, r + kRecordHeaderBytes, key.size()));
  return fill + recordLen;
}

enum class RecordStatus { Ok, Truncated, BadChecksum, Invalid };

struct RawRecord {
  unsigned char type = 0;
  std::string_view key;
  uint32_t bits = 0;
  std::size_t length = 0;
};

RecordStatus ReadRecordAt(const std::vector<unsigned char>& data, std::size_t pos, RawRecord& out) {
  const std::size_t size = data.size();
  if (pos + kRecordHeaderBytes > size) return RecordStatus::Truncated;
  const unsigned char* r = data.data() + pos;
  if ((r[0] != kTypeInt && r[0] != kTypeFloat && r[0] != kTypeEnd) || r[1] != 0) return RecordStatus::Invalid;
  const std::size_t keyLen = Get16(r + 2);
  if (keyLen > PersistentSettings::kMaxKeyBytes || (r[0] == kTypeEnd && keyLen != 0)) return RecordStatus::Invalid;
  const std::size_t length = kRecordHeaderBytes + keyLen;
  if (pos / kPage != (pos + length - 1) / kPage) return RecordStatus::Invalid;
  if (pos + length > size) return RecordStatus::Truncated;
  if (RecordCrc(r, r + kRecordHeaderBytes, keyLen) != Get32(r + 8)) return RecordStatus::BadChecksum;
  out.type = r[0];
  out.key = std::string_view(reinterpret_cast<const char*>(r + kRecordHeaderBytes), keyLen);
  out.bits = Get32(r + 4);
  out.length = length;
  return RecordStatus::Ok;
}

struct ParsedRecord {
  std::string key;
  uint32_t bits;
  bool isFloat;
};

struct ParsedFile {
  std::vector<ParsedRecord> records;
  bool complete = false;  // a snapshot whose end marker was found and agrees
  std::string damage;     // the first problem, empty when clean
  std::size_t damageOffset = 0;
  std::size_t damagedRegions = 0;
  std::size_t size = 0;
  bool Clean() const { return damage.empty(); }
};

const char* Describe(RecordStatus s) {
  switch (s) {
    case RecordStatus::Truncated: return "file ends inside a record (truncated)";
    case RecordStatus::BadChecksum: return "record checksum mismatch";
    default: return "unreadable record";
  }
}

ParsedFile Parse(const std::vector<unsigned char>& data, unsigned char kind, uint64_t gen) {
  ParsedFile out;
  out.size = data.size();
  const std::size_t size = data.size();
  std::size_t pos = 0;
  RawRecord rec;

  auto fail = [&](std::size_t at, std::string reason) {
    if (out.damage.empty()) {
      out.damage = std::move(reason);
      out.damageOffset = at;
    }
    ++out.damagedRegions;
    // Records are self-checking, so the next one that parses with a good checksum is genuine.
    for (std::size_t q = at + 1; q + kRecordHeaderBytes <= size; ++q) {
      const unsigned char t = data[q];
      if ((t == kTypeInt || t == kTypeFloat || t == kTypeEnd) && ReadRecordAt(data, q, rec) == RecordStatus::Ok) {
        pos = q;
        return;
      }
    }
    pos = size;
  };

  if (size < kHeaderBytes) {
    fail(0, "file ends inside the header (truncated)");
  } else {
    std::array<unsigned char, kHeaderBytes> expect{};
    EncodeHeader(expect.data(), kind, gen);
    if (std::memcmp(expect.data(), data.data(), kHeaderBytes) != 0) {
      fail(0, "bad header");
    } else {
      pos = kHeaderBytes;
    }
  }

  while (pos < size) {
    if (data[pos] == kTypeFill) {
      const std::size_t boundary = (pos / kPage + 1) * kPage;
      if (pos % kPage == 0) {
        fail(pos, "unreadable record");
      } else if (boundary > size) {
        fail(pos, "file ends inside filler (truncated)");
      } else if (std::any_of(data.begin() + static_cast<std::ptrdiff_t>(pos),
                             data.begin() + static_cast<std::ptrdiff_t>(boundary), [](unsigned char b) { return b != 0; })) {
        fail(pos, "garbage in filler");
      } else {
        pos = boundary;
      }
      continue;
    }
    const RecordStatus status = ReadRecordAt(data, pos, rec);
    if (status != RecordStatus::Ok) {
      fail(pos, Describe(status));
      continue;
    }
    if (rec.type == kTypeEnd) {
      if (kind != kKindSnapshot || out.complete) {
        fail(pos, "unexpected end marker");
      } else if (rec.bits != out.records.size()) {
        fail(pos, "record count does not match the end marker");
      } else if (pos + rec.length != size) {
        out.complete = true;
        fail(pos + rec.length, "data after the end marker");
      } else {
        out.complete = true;
        pos = size;
      }
      continue;
    }
    if (out.complete) {
      fail(pos, "record after the end marker");
      continue;
    }
    out.records.push_back({std::string(rec.key), rec.bits, rec.type == kTypeFloat});
    pos += rec.length;
  }
  if (kind == kKindSnapshot && !out.complete && out.damage.empty()) {
    out.damage = "no end marker (truncated)";
    out.damageOffset = size;
    ++out.damagedRegions;
  }
  return out;
}

std::string NameOf(uint64_t gen, bool snapshot) {
  return "settings-" + std::to_string(gen) + (snapshot ? ".snap" : ".log");
}

// A compaction's files of generation `gen`, and the temporaries they are written as first.
struct FoldPaths {
  std::filesystem::path snap, log, snapTemp, logTemp;
};
FoldPaths FoldPathsOf(const std::filesystem::path& dir, uint64_t gen) {
  FoldPaths f{dir / NameOf(gen, true), dir / NameOf(gen, false), {}, {}};
  (f.snapTemp = f.snap) += ".tmp";
  (f.logTemp = f.log) += ".tmp";
  return f;
}

struct FileId {
  uint64_t gen;
  bool snapshot;
};

std::optional<FileId> ParseName(std::string_view name) {
  constexpr std::string_view kPrefix = "settings-";
  if (!name.starts_with(kPrefix)) return std::nullopt;
  name.remove_prefix(kPrefix.size());
  bool snapshot = false;
  if (name.ends_with(".snap")) {
    snapshot = true;
    name.remove_suffix(5);
  } else if (name.ends_with(".log")) {
    name.remove_suffix(4);
  } else {
    return std::nullopt;
  }
  if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  uint64_t gen = 0;
  const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), gen);
  if (ec != std::errc{} || end != name.data() + name.size() || gen > kMaxGeneration) return std::nullopt;
  return FileId{gen, snapshot};
}

// A name of the store's pattern whose number is past kMaxGeneration (or past 64 bits).
bool GenerationOutOfRange(std::string_view name) {
  if (!name.starts_with("settings-") || !(name.ends_with(".snap") || name.ends_with(".log"))) return false;
  std::string_view digits = name.substr(9, name.find('.', 9) - 9);
  return !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
         !ParseName(name);
}

// At most kMaxFileBytes of the file; `cut` says whether there was more. Only regular files are
// opened (not a pipe, a device or a folder standing in for one).
std::vector<unsigned char> ReadWholeFile(const std::filesystem::path& path, bool* cut = nullptr) {
  const int fd = os::OpenFile(path, os::OpenMode::Read);
  if (fd < 0) ThrowErrno("cannot open settings file " + os::Utf8Text(path), errno);
  std::vector<unsigned char> data;
  std::uint64_t size = 0;
  if (!os::IsRegularFile(fd, &size)) {
    os::CloseFile(fd);
    throw std::runtime_error("settings file " + os::Utf8Text(path) + " is not a regular file");
  }
  if (cut) *cut = size > kMaxFileBytes;
  data.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(size, kMaxFileBytes)));
  std::array<unsigned char, 64 * 1024> chunk;
  while (data.size() < kMaxFileBytes) {
    const long long n = os::ReadFile(fd, chunk.data(), std::min(chunk.size(), kMaxFileBytes - data.size()));
    if (n < 0) {
      const int err = errno;
      os::CloseFile(fd);
      ThrowErrno("cannot read settings file " + os::Utf8Text(path), err);
    }
    if (n == 0) break;
    data.insert(data.end(), chunk.begin(), chunk.begin() + n);
  }
  os::CloseFile(fd);
  return data;
}

}  // namespace

PersistentSettings::PersistentSettings(std::filesystem::path directory)
    : PersistentSettings(std::move(directory), Options{}) {}

PersistentSettings::PersistentSettings(std::filesystem::path directory, Options options)
    : directory_(std::move(directory)), options_(options), writeBuffer_(kPage + kMaxRecordBytes) {
  try {
    Open();
  } catch (...) {
    CloseLog();
    if (folderLockFd_ >= 0) os::CloseFile(folderLockFd_);
    if (lockFd_ >= 0) os::CloseFile(lockFd_);
    throw;
  }
}

PersistentSettings::~PersistentSettings() {
  // A last try for what could not be written before: the disk may have room again.
  if (logFd_ >= 0 && !unsaved_.empty()) {
    try {
      WriteUnsaved();
    } catch (const std::exception& e) {
      LogError(std::to_string(unsaved_.size()) + " profile values are lost: " + e.what());
    }
  }
  // Closing is the usual way out of the game, so make the profile survive power loss from here.
  if (logFd_ >= 0) os::SyncData(logFd_);
  CloseLog();
  if (folderLockFd_ >= 0) os::CloseFile(folderLockFd_);
  if (lockFd_ >= 0) os::CloseFile(lockFd_);
}

void PersistentSettings::CloseLog() {
  if (logFd_ >= 0) os::CloseFile(logFd_);
  logFd_ = -1;
}

void PersistentSettings::Open() {
  namespace fs = std::filesystem;
  const std::string where = "profile folder " + os::Utf8Text(directory_);
  std::error_code ec;
  fs::create_directories(directory_, ec);
  if (ec) throw std::runtime_error(where + " cannot be created: " + ec.message());
  if (!fs::is_directory(directory_, ec)) throw std::runtime_error(where + " is not a folder");
  if (!os::FolderWritable(directory_)) {
    throw std::runtime_error(where + " is not writable: " + std::strerror(errno));
  }
  const fs::path lockPath = directory_ / "settings.lock";
  lockFd_ = os::OpenFile(lockPath, os::OpenMode::Lock);
  if (lockFd_ < 0) {
    if (errno == EISDIR || errno == ENXIO)
      throw std::runtime_error(os::Utf8Text(lockPath) + " is not a regular file: move it away and start again");
    throw std::runtime_error(where + " is not writable: " + std::strerror(errno));
  }
  if (os::LockExclusive(lockFd_) != 0) {
    if (errno == EWOULDBLOCK) throw std::runtime_error(where + " is in use by another Wavebreak process");
    throw std::runtime_error(where + " cannot be locked: " + std::strerror(errno));
  }
  // The folder itself too (see LockFolder).
  folderLockFd_ = os::LockFolder(directory_);
  if (folderLockFd_ < 0) {
    if (errno == EWOULDBLOCK) throw std::runtime_error(where + " is in use by another Wavebreak process");
    throw std::runtime_error(where + " cannot be locked: " + std::strerror(errno));
  }

  struct Present {
    bool snapshot = false;
    bool log = false;
  };
  std::map<uint64_t, Present> gens;
  std::vector<std::string> notices;  // reported once the store is open
  for (fs::directory_iterator it(directory_, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = os::Utf8Text(it->path().filename());
    if (name.starts_with("settings-") && name.ends_with(".tmp")) {
      // An unfinished compaction; what it held is still in the installed files.
      fs::remove(it->path(), ec);
      ec.clear();
      continue;
    }
    if (GenerationOutOfRange(name)) {
      notices.push_back("settings file " + os::Utf8Text(it->path()) + " has a generation number out of range; left alone");
      continue;
    }
    const auto id = ParseName(name);
    if (!id) continue;
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) {
      // A folder, a pipe, a device or a dangling link under a store file's name: it is said, and
      // a missing generation it stands for is reported below.
      notices.push_back("settings file " + os::Utf8Text(it->path()) + " is not a regular file; left alone");
      continue;
    }
    (id->snapshot ? gens[id->gen].snapshot : gens[id->gen].log) = true;
  }
  if (ec) throw std::runtime_error(where + " cannot be listed: " + ec.message());

  // One unreadable file costs its own values, not the store: it reads as a damaged file.
  const auto read = [&](uint64_t gen, bool snapshot) {
    const fs::path path = directory_ / NameOf(gen, snapshot);
    bool cut = false;
    ParsedFile parsed;
    try {
      parsed = Parse(ReadWholeFile(path, &cut), snapshot ? kKindSnapshot : kKindLog, gen);
    } catch (const std::system_error& e) {
      // Held by another program without sharing it (Windows' scanners, backups, editors): not
      // damage, so nothing is folded away; the start waits until it lets go.
      if (e.code() == std::errc::device_or_resource_busy)
        throw std::runtime_error("settings file " + os::Utf8Text(path) + " is held open by another program: close it and start again");
      parsed.damage = e.what();
      return parsed;
    } catch (const std::exception& e) {
      parsed.damage = e.what();
      return parsed;
    }
    if (cut) {
      const std::string big = "larger than " + std::to_string(kMaxFileBytes >> 20) + " MB, read no further";
      if (parsed.Clean()) {
        parsed.damageOffset = kMaxFileBytes;
        parsed.damagedRegions = 1;
      }
      parsed.damage = parsed.Clean() ? big : big + "; " + parsed.damage;
      parsed.complete = false;
    }
    return parsed;
  };

  // Start from the newest complete snapshot; anything older is already inside it.
  std::map<uint64_t, ParsedFile> snapshots;
  std::optional<uint64_t> base;
  for (auto it = gens.rbegin(); it != gens.rend(); ++it) {
    if (!it->second.snapshot) continue;
    ParsedFile parsed = read(it->first, true);
    const bool usable = parsed.Clean() && parsed.complete;
    snapshots.emplace(it->first, std::move(parsed));
    if (usable) {
      base = it->first;
      break;
    }
  }
  if (base) {
    for (auto it = gens.begin(); it != gens.end() && it->first < *base;) {
      fs::remove(directory_ / NameOf(it->first, true), ec);
      fs::remove(directory_ / NameOf(it->first, false), ec);
      it = gens.erase(it);
    }
  }

  struct Damaged {
    fs::path path;
    ParsedFile parsed;
  };
  std::vector<Damaged> damaged;
  uint64_t activeLogSize = 0;
  auto apply = [&](ParsedFile& parsed, const fs::path& path) {
    for (ParsedRecord& r : parsed.records) {
      auto [slot, inserted] = values_.try_emplace(std::move(r.key), Slot{r.bits, r.isFloat});
      if (inserted) {
        liveBytes_ += kRecordHeaderBytes + slot->first.size();
      } else {
        slot->second = Slot{r.bits, r.isFloat};
      }
    }
    if (!parsed.Clean()) damaged.push_back({path, std::move(parsed)});
  };
  for (auto& [gen, present] : gens) {
    if (present.snapshot) {
      auto found = snapshots.find(gen);
      ParsedFile parsed = found != snapshots.end() ? std::move(found->second) : read(gen, true);
      apply(parsed, directory_ / NameOf(gen, true));
    }
    if (present.log) {
      ParsedFile parsed = read(gen, false);
      activeLogSize = parsed.size;
      apply(parsed, directory_ / NameOf(gen, false));
    }
  }
  liveBytes_ += kHeaderBytes + kRecordHeaderBytes;

  // Every compaction writes a snapshot and a log of one generation: a missing one took values
  // with it. (The first generation's snapshot holds nothing but may be gone too.)
  if (!gens.empty()) {
    const auto& [oldest, first] = *gens.begin();
    if (!first.snapshot && oldest > 1)
      notices.push_back("settings snapshot " + (directory_ / NameOf(oldest, true)).string() +
                        " is missing: the values set before it are lost");
    const auto& [newestGen, last] = *gens.rbegin();
    if (!last.log)
      notices.push_back("settings log " + (directory_ / NameOf(newestGen, false)).string() +
                        " is missing: the values set since its snapshot are lost");
  }
  const auto tell = [&] {
    for (const std::string& n : notices) LogWarning(n);
  };

  const uint64_t newest = gens.empty() ? 0 : gens.rbegin()->first;
  if (gens.empty()) {
    FoldAtStart();
    tell();
    return;
  }
  generation_ = newest;
  logSize_ = gens.rbegin()->second.log ? activeLogSize : 0;
  const bool needCompaction = !damaged.empty() || gens.size() > 1 || !gens.rbegin()->second.log || CompactionDue();
  if (!needCompaction) {
    OpenLogForAppend(newest);
    tell();
    return;
  }

  // Keep the damaged files aside before compaction makes them removable, so a crash in between
  // at worst keeps a second copy.
  std::vector<std::string> reports;
  for (const Damaged& d : damaged) {
    const auto aside = KeepAside(d.path);
    reports.push_back("settings file " + os::Utf8Text(d.path) + " is damaged (" + d.parsed.damage + " at byte " +
                      std::to_string(d.parsed.damageOffset) + ", " + std::to_string(d.parsed.damagedRegions) +
                      " damaged region(s)); kept the " + std::to_string(d.parsed.records.size()) +
                      " readable records; " +
                      (aside ? "damaged copy kept as " + os::Utf8Text(aside->filename()) : "could not keep a damaged copy"));
  }
  FoldAtStart();
  // A fold that was only due by size and could not be written (another program holds a file it
  // would replace): the sets go on into the current log, which is whole, meanwhile; the next set
  // that is written clears the notice.
  const bool onlyDueBySize = damaged.empty() && gens.size() == 1 && gens.rbegin()->second.log;
  if (logFd_ < 0 && onlyDueBySize) {
    try {
      OpenLogForAppend(newest);
    } catch (const std::system_error&) {
      // As the fold: the next set tries again.
    }
  }
  for (const std::string& r : reports) LogWarning(r);
  tell();
}

void PersistentSettings::FoldAtStart() {
  try {
    Fold();
  } catch (const std::system_error& e) {
    // The files stay as they were, so the next start reads what this one did; the values read
    // are in memory, and the next set writes them all.
    writeError_ = e.what();
    LogError("the profile in " + os::Utf8Text(directory_) + " could not be written (" + writeError_ +
             "): the game goes on with what it read, and writes it with the next change");
  }
}

void PersistentSettings::Fold() {
  if (Compact(NextGeneration())) RemoveGenerationsBefore(generation_);
}

void PersistentSettings::OpenLogForAppend(uint64_t gen) {
  const std::filesystem::path path = directory_ / NameOf(gen, false);
  logFd_ = os::OpenFile(path, os::OpenMode::Write);
  if (logFd_ < 0) ThrowErrno("cannot open settings file " + os::Utf8Text(path), errno);
  generation_ = gen;
}

bool PersistentSettings::CompactionDue() const {
  const uint64_t threshold = std::max<uint64_t>(options_.compactAfterLogBytes,
                                                static_cast<uint64_t>(options_.compactLogToLiveRatio) * liveBytes_);
  return logSize_ >= threshold && logSize_ >= nextCompactionAt_;
}

uint64_t PersistentSettings::NextGeneration() const {
  return generation_ < kMaxGeneration ? generation_ + 1 : kMaxGeneration;
}

int PersistentSettings::WriteFoldTemporaries(uint64_t gen) {
  std::vector<unsigned char> snap(kHeaderBytes);
  snap.reserve(liveBytes_ + liveBytes_ / 8 + kPage);
  EncodeHeader(snap.data(), kKindSnapshot, gen);
  std::array<unsigned char, kPage + kMaxRecordBytes> scratch;
  for (const auto& [key, slot] : values_) {
    const std::size_t n = PlaceRecord(scratch.data(), snap.size(), slot.isFloat ? kTypeFloat : kTypeInt, key, slot.bits);
    snap.insert(snap.end(), scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(n));
  }
  const std::size_t n = PlaceRecord(scratch.data(), snap.size(), kTypeEnd, {}, static_cast<uint32_t>(values_.size()));
  snap.insert(snap.end(), scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(n));

  std::vector<unsigned char> logHeader(kHeaderBytes);
  EncodeHeader(logHeader.data(), kKindLog, gen);

  const FoldPaths f = FoldPathsOf(directory_, gen);
  const int snapFd = WriteDurableFile(f.snapTemp, snap);
  os::CloseFile(snapFd);
  try {
    return WriteDurableFile(f.logTemp, logHeader);
  } catch (...) {
    os::RemoveFile(f.snapTemp);
    throw;
  }
}

void PersistentSettings::SwitchLog(int fd, uint64_t gen) {
  ++writes_;
  CloseLog();
  logFd_ = fd;
  logSize_ = kHeaderBytes;
  generation_ = gen;
  nextCompactionAt_ = 0;
}

bool PersistentSettings::Compact(uint64_t gen) {
  const FoldPaths f = FoldPathsOf(directory_, gen);
  // Nothing installed yet: any failure leaves the current generation untouched.
  const int newLogFd = WriteFoldTemporaries(gen);
  const auto dropTemporaries = [&] {
    os::CloseFile(newLogFd);
    os::RemoveFile(f.logTemp);
    os::RemoveFile(f.snapTemp);
  };
  if (gen == generation_) {
    // In place, at the last generation: the snapshot first, then the log (see the top of the file).
    if (os::RenameOver(f.snapTemp, f.snap) != 0) {
      const int err = errno;
      dropTemporaries();
      ThrowErrno("cannot install " + os::Utf8Text(f.snap), err);
    }
    try {
      SyncDirectory(directory_);
      if (os::RenameOver(f.logTemp, f.log) != 0) ThrowErrno("cannot install " + os::Utf8Text(f.log), errno);
    } catch (...) {
      dropTemporaries();
      throw;
    }
    SwitchLog(newLogFd, gen);
    SyncDirectory(directory_);
    unsaved_.clear();
    return true;
  }
  if (os::RenameOver(f.logTemp, f.log) != 0) {
    const int err = errno;
    dropTemporaries();
    ThrowErrno("cannot install " + os::Utf8Text(f.log), err);
  }

  // From here the new log holds the sets: older files plus it replay correctly, with or without
  // the new snapshot.
  SwitchLog(newLogFd, gen);
  try {
    SyncDirectory(directory_);
    if (os::RenameOver(f.snapTemp, f.snap) != 0) ThrowErrno("cannot install " + os::Utf8Text(f.snap), errno);
    SyncDirectory(directory_);
  } catch (const std::exception& e) {
    os::RemoveFile(f.snapTemp);
    LogError(std::string("settings compaction left the old files in place: ") + e.what());
    return false;
  }
  unsaved_.clear();  // the snapshot holds every value
  return true;
}

void PersistentSettings::RemoveGenerationsBefore(uint64_t gen) {
  std::error_code ec;
  std::vector<std::filesystem::path> stale;
  for (std::filesystem::directory_iterator it(directory_, ec), end; !ec && it != end; it.increment(ec)) {
    const auto id = ParseName(os::Utf8Text(it->path().filename()));
    std::error_code typeError;
    if (id && id->gen < gen && it->is_regular_file(typeError)) stale.push_back(it->path());
  }
  // Leftovers are harmless (the next open drops them), so failures here are not errors.
  for (const auto& p : stale) std::filesystem::remove(p, ec);
}

void PersistentSettings::MaybeCompact() {
  if (!CompactionDue()) return;
  try {
    Fold();
  } catch (const std::exception& e) {
    LogError(std::string("settings compaction failed, will retry later: ") + e.what());
    nextCompactionAt_ = logSize_ + std::max<uint64_t>(options_.compactAfterLogBytes, kMinCompactionBackoff);
  }
}

void PersistentSettings::Append(std::string_view key, uint32_t bits, bool isFloat) {
  // One write per set and no user-space buffering: once it returns the kernel has the record, so
  // killing the process cannot lose it. Power loss can still lose the sets since the last Sync().
  const std::size_t n = PlaceRecord(writeBuffer_.data(), logSize_, isFloat ? kTypeFloat : kTypeInt, key, bits);
  const int err = WriteAllAt(logFd_, writeBuffer_.data(), n, logSize_);
  if (err != 0) {
    // Drop any partial record so the next set does not land after garbage.
    [[maybe_unused]] const int rc = os::TruncateFile(logFd_, logSize_);
    ThrowErrno("cannot write settings to " + (directory_ / NameOf(generation_, false)).string(), err);
  }
  logSize_ += n;
  ++writes_;
}

void PersistentSettings::WriteUnsaved() {
  while (!unsaved_.empty()) {
    const std::string& key = *unsaved_.begin();
    const Slot& slot = values_.at(key);
    Append(key, slot.bits, slot.isFloat);
    unsaved_.erase(unsaved_.begin());
  }
}

void PersistentSettings::Set(std::string_view key, uint32_t bits, bool isFloat) {
  if (key.size() > kMaxKeyBytes) {
    throw std::invalid_argument("settings key longer than " + std::to_string(kMaxKeyBytes) + " bytes");
  }
  auto it = values_.find(key);
  const bool same = it != values_.end() && it->second.bits == bits && it->second.isFloat == isFloat;
  if (same && unsaved_.empty() && logFd_ >= 0) return;
  if (it == values_.end()) {
    it = values_.emplace(std::string(key), Slot{bits, isFloat}).first;
    liveBytes_ += kRecordHeaderBytes + key.size();
  } else {
    it->second = Slot{bits, isFloat};
  }
  // The value stands in memory whatever the disk says; one that could not be written waits for
  // the next set (or a sync) to be written again, and the failure goes to the caller.
  unsaved_.insert(it->first);
  WriteWaiting();
  MaybeCompact();
}

void PersistentSettings::WriteWaiting() {
  try {
    // No log yet: the fold the start could not write (the folder's first files, or its repair)
    // comes first, and its snapshot takes every value.
    if (logFd_ < 0) Fold();
    WriteUnsaved();
  } catch (const std::system_error& e) {
    writeError_ = e.what();
    throw;
  }
  writeError_.clear();
}

bool PersistentSettings::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

std::optional<int32_t> PersistentSettings::GetInt(std::string_view key) const {
  const auto it = values_.find(key);
  if (it == values_.end() || it->second.isFloat) return std::nullopt;
  return static_cast<int32_t>(it->second.bits);
}

std::optional<float> PersistentSettings::GetFloat(std::string_view key) const {
  const auto it = values_.find(key);
  if (it == values_.end() || !it->second.isFloat) return std::nullopt;
  return std::bit_cast<float>(it->second.bits);
}

void PersistentSettings::SetInt(std::string_view key, int32_t value) { Set(key, static_cast<uint32_t>(value), false); }

void PersistentSettings::SetFloat(std::string_view key, float value) { Set(key, std::bit_cast<uint32_t>(value), true); }

std::vector<PersistentSettings::Entry> PersistentSettings::Entries() const {
  std::vector<Entry> out;
  out.reserve(values_.size());
  for (const auto& [key, slot] : values_) {
    Entry e;
    e.key = key;
    e.isFloat = slot.isFloat;
    if (slot.isFloat) {
      e.floatValue = std::bit_cast<float>(slot.bits);
    } else {
      e.intValue = static_cast<int32_t>(slot.bits);
    }
    out.push_back(std::move(e));
  }
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  return out;
}

void PersistentSettings::Sync() {
  // Nothing waits for a fold that could not be written: the files read as they did.
  if (logFd_ < 0 && unsaved_.empty()) return;
  WriteWaiting();
  if (os::SyncData(logFd_) != 0) {
    ThrowErrno("cannot sync " + (directory_ / NameOf(generation_, false)).string(), errno);
  }
}

}  // namespace engine
