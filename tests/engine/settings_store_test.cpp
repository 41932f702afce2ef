/*
 * Exercises the two settings stores through their public calls and through the bytes they leave on
 * disk. A typical test opens a store in a scratch folder, fills it and closes it, then alters,
 * replaces or blocks its files and checks what a second open reads and logs. Writers sit in inner
 * blocks because a folder admits one store at a time, so the first must close before the next
 * opens. Options with both thresholds at zero make every set fold into a snapshot, while default
 * options leave a few dozen sets in the log, which lets a test choose the file that holds a value.
 * The damage tests work from the log's byte range for each set, and the kill tests from
 * acknowledgements that a forked writer sends through a pipe.
 */
#include <gtest/gtest.h>
#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <stdexcept>
#include <system_error>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/os.h"
#include "platform/engine/persistent_settings.h"
#include "platform/engine/scrambled_settings.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using engine::PersistentSettings;
using engine::ScrambledSettings;
using Bytes = std::vector<unsigned char>;

// Owns one scratch folder. Tests declare it ahead of their stores, and since locals are destroyed
// in reverse order, a store has let go of its files by the time the folder is removed.
class TempFolder {
 public:
  TempFolder() {
    // An empty path is taken as failure. Throwing from the constructor also means the destructor
    // does not run, so remove_all is not called on an empty path.
    path_ = engine::os::MakeFreshFolder(testing::TempDir(), "wavebreak-settings-");
    if (path_.empty()) throw std::runtime_error("cannot make a temporary folder");
  }
  ~TempFolder() {
    std::error_code ec;
    // Entries cannot be removed from a POSIX folder that its owner may not write to, so access
    // comes back first. This reaches the top folder alone; a test that restricts a subfolder
    // restores it itself. Both calls report through `ec`, because an exception leaving a
    // destructor would end the process.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  // A copy would own the same folder, and the first of the two to go would delete it under the
  // other.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Silences the echo for tests that provoke warnings, and collects what was logged.
class LogCapture {
 public:
  // Draining here throws away lines logged earlier in the process, so Warnings reports just what
  // happened during this object's lifetime.
  LogCapture() {
    engine::SetLogEcho(false);
    engine::DrainLog();
  }
  // Turns the echo on whatever it was before, so two captures should not overlap: the end of the
  // inner one would let the outer one's warnings through to the screen.
  ~LogCapture() { engine::SetLogEcho(true); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  // Empties the log as it reads, so each call returns the lines since the previous call. Tests use
  // this to separate phases, and call it with the result ignored to discard warnings they expect.
  // Lines with neither prefix are dropped and cannot be fetched later.
  std::vector<std::string> Warnings() {
    std::vector<std::string> out;
    for (std::string& line : engine::DrainLog()) {
      if (line.starts_with("warning: ") || line.starts_with("error: ")) out.push_back(std::move(line));
    }
    return out;
  }
};

// Binary mode stops Windows from translating line ends, and the stream buffer iterators keep
// whitespace bytes. A missing file gives an empty vector, the same as an empty file, so it is the
// caller's comparison that tells them apart.
Bytes ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Truncation matters when the new content is shorter than the old: without it the old tail would
// stay behind the damage being staged. The stream closes on return, so the bytes are out before a
// store opens the file.
void WriteBytes(const fs::path& p, const Bytes& b) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// directory_iterator gives no particular order, so the names are sorted to let two listings be
// compared for equality.
std::vector<std::string> FileNames(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The one file whose name ends in `suffix` (".log" or ".snap").
fs::path OnlyFileEndingIn(const fs::path& dir, std::string_view suffix) {
  // Throws on none and on several alike, so a caller that goes on knows the store holds a single
  // generation of that kind. The match is on the name alone, so a folder with that ending counts
  // as well.
  std::vector<fs::path> found;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().filename().string().ends_with(suffix)) found.push_back(e.path());
  }
  if (found.size() != 1) throw std::runtime_error("expected one *" + std::string(suffix) + " in " + dir.string());
  return found.front();
}

// Finds the copies a store sets aside when it repairs a file. The mark sits in the middle of the
// name, after the original file name, so copies of logs and of snapshots are both found.
std::vector<fs::path> DamagedCopies(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().filename().string().find(".damaged-") != std::string::npos) out.push_back(e.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Both sides are compared as unsigned char, because plain char may be signed: byte 0xC3 would be
// 195 on one side and -61 on the other and never match.
bool Contains(const Bytes& hay, std::string_view needle) {
  return std::search(hay.begin(), hay.end(), needle.begin(), needle.end(),
                     [](unsigned char a, char b) { return a == static_cast<unsigned char>(b); }) != hay.end();
}

bool ContainsBytes(const Bytes& hay, const Bytes& needle) {
  return std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
}

// Joins the bytes of all files in the folder, the lock file included, so one search covers
// whatever the store wrote. The folder must hold plain files and no open store.
Bytes AllFileBytes(const fs::path& dir) {
  Bytes all;
  for (const auto& e : fs::directory_iterator(dir)) {
    const Bytes b = ReadBytes(e.path());
    all.insert(all.end(), b.begin(), b.end());
  }
  return all;
}

// A value as the store holds it: its type and exact bits.
struct Stored {
  bool isFloat = false;
  uint32_t bits = 0;
  // Equality goes by type and bits, not by float value. As floats, -0.0f equals 0.0f and a NaN
  // differs from itself, so a lost sign would pass and a kept NaN would fail.
  bool operator==(const Stored&) const = default;
};

// Reads a key without knowing its type. It leans on the store answering only for the type last
// set: GetInt gives nothing for a float key, so the float branch is reached. A key missing as both
// gives nullopt.
std::optional<Stored> Lookup(const PersistentSettings& s, std::string_view key) {
  if (auto i = s.GetInt(key)) return Stored{false, static_cast<uint32_t>(*i)};
  if (auto f = s.GetFloat(key)) return Stored{true, std::bit_cast<uint32_t>(*f)};
  return std::nullopt;
}

// The inverse of Lookup: the bits go back to the type they came from, so Put followed by Lookup
// must return an equal Stored.
void Put(PersistentSettings& s, std::string_view key, Stored v) {
  if (v.isFloat) {
    s.SetFloat(key, std::bit_cast<float>(v.bits));
  } else {
    s.SetInt(key, static_cast<int32_t>(v.bits));
  }
}

// Prints the raw bits in decimal, which keeps odd values apart in failure messages: int -1 shows
// as "int 4294967295" and float 1.0 as "float 1065353216".
std::string Describe(const std::optional<Stored>& v) {
  if (!v) return "missing";
  return std::string(v->isFloat ? "float " : "int ") + std::to_string(v->bits);
}

// ---------------------------------------------------------------------------------------------
// PersistentSettings basics

struct ValueCase {
  std::string key;
  Stored value;
};

// The keys must stay distinct, since the round trip compares the store's entry count with this
// list's length. The list covers signed zeros, infinity, a NaN with payload bits, the empty key
// and a key of the greatest accepted length. The key with a zero byte is given its length, 8,
// because a plain literal would end at that byte.
std::vector<ValueCase> AssortedValues() {
  const auto f = [](float x) { return Stored{true, std::bit_cast<uint32_t>(x)}; };
  const auto i = [](int32_t x) { return Stored{false, static_cast<uint32_t>(x)}; };
  return {
      {"PlayerLevel", i(12)},
      {"playerlevel", i(-12)},  // keys are case-sensitive
      {"PLAYERLEVEL", f(12.5f)},
      {"IntMin", i(std::numeric_limits<int32_t>::min())},
      {"IntMax", i(std::numeric_limits<int32_t>::max())},
      {"Zero", i(0)},
      {"MinusOne", i(-1)},
      {"FloatZero", f(0.0f)},
      {"NegativeZero", f(-0.0f)},
      {"Fraction", f(0.1f)},
      {"Big", f(-3.25e37f)},
      {"Denormal", f(std::numeric_limits<float>::denorm_min())},
      {"FloatMax", f(std::numeric_limits<float>::max())},
      {"Infinity", f(std::numeric_limits<float>::infinity())},
      {"NaNPayload", Stored{true, 0x7FC01234u}},
      {"", i(7)},
      {std::string("with\0nul", 8), i(8)},
      {"spaces and \xC3\xA7 accents", f(2.0f)},
      {std::string(PersistentSettings::kMaxKeyBytes, 'k'), i(99)},
  };
}

TEST(PersistentSettings, ValuesRoundTripExactlyAcrossReopen) {
  TempFolder dir;
  const auto cases = AssortedValues();
  {
    // Reads in this block show what the running store answers; the ones after the block can come
    // only from the files.
    PersistentSettings s(dir.path());
    for (const auto& c : cases) Put(s, c.key, c.value);
    // Messages take the first 40 characters of the key, as one key is as long as the store allows.
    for (const auto& c : cases) EXPECT_EQ(Lookup(s, c.key), c.value) << "before reopen: " << c.key.substr(0, 40);
  }
  PersistentSettings s(dir.path());
  EXPECT_EQ(s.Directory(), dir.path());
  for (const auto& c : cases) {
    EXPECT_TRUE(s.HasKey(c.key));
    EXPECT_EQ(Lookup(s, c.key), c.value) << "after reopen: " << c.key.substr(0, 40);
  }
  // The count catches what the lookups cannot: extra entries made up by the reload.
  EXPECT_EQ(s.Entries().size(), cases.size());
}

TEST(PersistentSettings, MissingKeysAndTypeChanges) {
  TempFolder dir;
  {
    PersistentSettings s(dir.path());
    EXPECT_FALSE(s.HasKey("Gold"));
    EXPECT_EQ(s.GetInt("Gold"), std::nullopt);
    EXPECT_EQ(s.GetFloat("Gold"), std::nullopt);

    s.SetInt("Gold", 5);
    EXPECT_EQ(s.GetInt("Gold"), 5);
    EXPECT_EQ(s.GetFloat("Gold"), std::nullopt) << "an int key reads as a missing float";
    s.SetFloat("Gold", 2.5f);
    EXPECT_EQ(s.GetInt("Gold"), std::nullopt) << "a float key reads as a missing int";
    EXPECT_EQ(s.GetFloat("Gold"), 2.5f);
    // Three sets that change type each time. After the reopen the last one must win, so replay has
    // to follow the order of the sets.
    s.SetInt("Speed", 3);
    s.SetFloat("Speed", 3.0f);
    s.SetInt("Speed", 4);
    // Same bits, other type: still a change.
    s.SetInt("One", static_cast<int32_t>(std::bit_cast<uint32_t>(1.0f)));
    // 1.0f has the bits 0x3F800000, so the step from int 1065353216 to float 1.0f changes the type
    // and nothing else. A store that skipped a set because the bits matched would leave "One" an
    // int. "Nil" goes the other way with bits 0.
    s.SetFloat("One", 1.0f);
    s.SetFloat("Nil", 0.0f);
    s.SetInt("Nil", 0);
    EXPECT_EQ(s.GetFloat("One"), 1.0f);
    EXPECT_EQ(s.GetInt("Nil"), 0);
    EXPECT_FALSE(s.HasKey("gold"));
  }
  PersistentSettings s(dir.path());
  EXPECT_EQ(s.GetFloat("Gold"), 2.5f);
  EXPECT_EQ(s.GetInt("Gold"), std::nullopt);
  EXPECT_EQ(s.GetInt("Speed"), 4);
  EXPECT_EQ(s.GetFloat("Speed"), std::nullopt);
  EXPECT_EQ(s.GetFloat("One"), 1.0f);
  EXPECT_EQ(s.GetInt("One"), std::nullopt);
  EXPECT_EQ(s.GetInt("Nil"), 0);
  EXPECT_EQ(s.GetFloat("Nil"), std::nullopt);
  // Gold, Speed, One and Nil: changing the type of a key replaces its entry instead of adding a
  // second.
  EXPECT_EQ(s.Entries().size(), 4u);
}

TEST(PersistentSettings, EntriesAreSortedByKeyWithTheirTypes) {
  TempFolder dir;
  // Type and value follow from the position in this list: even positions hold the int i, odd ones
  // the float i + 0.5. So "A" at 3 is 3.5f and "aa" at 4 is the int 4.
  const std::vector<std::string> keys = {"b", "B", "a", "A", "aa", "", "Zed", "zed", "a0"};
  {
    PersistentSettings s(dir.path());
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (i % 2 == 0) {
        s.SetInt(keys[i], static_cast<int32_t>(i));
      } else {
        s.SetFloat(keys[i], static_cast<float>(i) + 0.5f);
      }
    }
  }
  PersistentSettings s(dir.path());
  std::vector<std::string> sorted = keys;
  // std::string orders by unsigned byte value, so the expected order is "", "A", "B", "Zed", "a",
  // "a0", "aa", "b", "zed", with capitals first and no regard for locale.
  std::sort(sorted.begin(), sorted.end());
  const auto entries = s.Entries();
  ASSERT_EQ(entries.size(), keys.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].key, sorted[i]);
    // Goes from the sorted entry back to its original position, from which the expected type and
    // value are worked out.
    const auto at = static_cast<std::size_t>(std::find(keys.begin(), keys.end(), entries[i].key) - keys.begin());
    EXPECT_EQ(entries[i].isFloat, at % 2 == 1);
    if (entries[i].isFloat) {
      EXPECT_EQ(entries[i].floatValue, static_cast<float>(at) + 0.5f);
    } else {
      EXPECT_EQ(entries[i].intValue, static_cast<int32_t>(at));
    }
  }
}

TEST(PersistentSettings, RejectsOverlongKeysWithoutStoringThem) {
  TempFolder dir;
  PersistentSettings s(dir.path());
  // One byte over the limit. The refused sets must leave nothing behind, and asking for such a key
  // is an ordinary miss, not an error.
  const std::string tooLong(PersistentSettings::kMaxKeyBytes + 1, 'x');
  EXPECT_THROW(s.SetInt(tooLong, 1), std::invalid_argument);
  EXPECT_THROW(s.SetFloat(tooLong, 1.0f), std::invalid_argument);
  EXPECT_FALSE(s.HasKey(tooLong));
  EXPECT_TRUE(s.Entries().empty());
}

TEST(PersistentSettings, CompactionKeepsLatestValuesAndLeavesOneGeneration) {
  TempFolder dir;
  std::map<std::string, Stored> latest;
  {
    // Compacts after nearly every set.
    PersistentSettings s(dir.path(), PersistentSettings::Options{.compactAfterLogBytes = 64, .compactLogToLiveRatio = 0});
    // 300 sets go round 17 keys. As 17 is not a multiple of 3, a key changes type along the way:
    // key0 is a float at n = 0, an int at 17 and 34, and a float again at 51. The product wraps
    // modulo 2^32, which is defined for unsigned values, and spreads the bits widely.
    for (uint32_t n = 0; n < 300; ++n) {
      const std::string key = "key" + std::to_string(n % 17);
      const Stored v{n % 3 == 0, n * 2654435761u};
      Put(s, key, v);
      latest[key] = v;
    }
  }
  // The second pass shows that opening and closing the store did not itself disturb the files.
  for (int reopen = 0; reopen < 2; ++reopen) {
    PersistentSettings s(dir.path());
    for (const auto& [key, v] : latest) EXPECT_EQ(Lookup(s, key), v) << key;
    EXPECT_EQ(s.Entries().size(), latest.size());
  }
  const auto names = FileNames(dir.path());
  EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.ends_with(".snap"); }), 1);
  EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.ends_with(".log"); }), 1);
  EXPECT_EQ(names.size(), 3u) << "snapshot, log and lock only";
}

// stoull stops at the first character that is not a digit, so "settings-7.log" gives 7. A name
// without a number after the dash throws.
uint64_t GenerationOf(const fs::path& file) {
  const std::string name = file.filename().string();  // settings-<generation>.log
  return std::stoull(name.substr(name.find('-') + 1));
}

TEST(PersistentSettings, CompactionThatCannotInstallItsSnapshotLosesNothing) {
  TempFolder dir;
  LogCapture capture;
  uint64_t gen = 0;
  {
    // With both thresholds at zero, each set below attempts a compaction.
    PersistentSettings s(dir.path(), PersistentSettings::Options{.compactAfterLogBytes = 0, .compactLogToLiveRatio = 0});
    s.SetInt("a", 1);
    gen = GenerationOf(OnlyFileEndingIn(dir.path(), ".log"));
    // Folders squatting on the next snapshot names make those installs fail, leaving newer logs
    // beside older snapshots.
    for (uint64_t g = gen + 1; g <= gen + 4; ++g) {
      // The next four snapshot names are taken by folders. The file put inside matters, because an
      // empty folder could be removed by a plain remove call and the name freed.
      const fs::path squatter = dir.path() / ("settings-" + std::to_string(g) + ".snap");
      fs::create_directory(squatter);
      WriteBytes(squatter / "blocker", Bytes{1});
    }
    // Four sets against four blocked names. Overwriting a (1, then 3) and b (2, then 5) shows that
    // the newer logs are replayed over the older ones in the right order.
    s.SetInt("b", 2);
    s.SetInt("a", 3);
    s.SetFloat("c", 4.0f);
    s.SetInt("b", 5);
    EXPECT_EQ(s.GetInt("a"), 3);
  }
  // Takes the warnings of the writing phase, so the later call to Warnings sees just those of the
  // two reopens.
  const auto lines = capture.Warnings();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.find("compaction") != std::string::npos; }));
  for (int reopen = 0; reopen < 2; ++reopen) {
    PersistentSettings s(dir.path());
    EXPECT_EQ(s.GetInt("a"), 3);
    EXPECT_EQ(s.GetInt("b"), 5);
    EXPECT_EQ(s.GetFloat("c"), 4.0f);
    EXPECT_EQ(s.Entries().size(), 3u);
  }
  // Only the squatting folders are mentioned: nothing was lost.
  for (const std::string& l : capture.Warnings()) EXPECT_NE(l.find("is not a regular file"), std::string::npos) << l;
  // The numbers held by the folders must have been passed over. OnlyFileEndingIn would throw here
  // if the logs left by the failed compactions had not been folded into one.
  EXPECT_GT(GenerationOf(OnlyFileEndingIn(dir.path(), ".log")), gen + 4);
}

// CRC-32C, as the store's file headers carry it over their first 16 bytes.
uint32_t Crc32c(const unsigned char* p, std::size_t n) {
  // Bit-by-bit CRC in its reflected form: it starts from all ones, shifts right eight times a
  // byte, applies the polynomial when a one falls out, and inverts the result.
  uint32_t c = ~0u;
  for (std::size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0x82F63B78u : c >> 1;
  }
  return ~c;
}

// Renumbers a one-generation store's snapshot and log as generation `gen`, headers and all, as
// if it had folded that many times.
void Renumber(const fs::path& dir, uint64_t gen) {
  // The store must be closed and hold one snapshot and one log, since OnlyFileEndingIn throws
  // otherwise.
  for (const char* suffix : {".snap", ".log"}) {
    const fs::path from = OnlyFileEndingIn(dir, suffix);
    Bytes b = ReadBytes(from);
    // The generation goes into bytes 8 to 15, lowest byte first: for 0x0102, byte 8 becomes 0x02
    // and byte 9 becomes 0x01.
    for (int i = 0; i < 8; ++i) b[8 + i] = static_cast<unsigned char>(gen >> (8 * i));
    // Has to come after the generation bytes are in place, because the checksum covers them. It is
    // stored in bytes 16 to 19, just past what it covers.
    const uint32_t crc = Crc32c(b.data(), 16);
    for (int i = 0; i < 4; ++i) b[16 + i] = static_cast<unsigned char>(crc >> (8 * i));
    // Removal comes before writing: if the store already has the generation asked for, both paths
    // name the same file, and the other order would delete the result.
    fs::remove(from);
    WriteBytes(dir / ("settings-" + std::to_string(gen) + suffix), b);
  }
}

// A store at the last generation it accepts folds in place of numbering past it: a file the next
// start would leave alone as out of range would take every value with it.
TEST(PersistentSettings, FoldsAtTheLastGenerationStayReadable) {
  constexpr uint64_t kLast = PersistentSettings::kMaxGeneration;
  struct Case {
    const char* name;
    uint64_t gen;       // the store's generation before it runs
    bool damagedLog;    // a repair at the start folds, too
  } cases[] = {
      {"folds as it runs, at the last generation", kLast, false},
      {"folds as it runs, up to the last generation and on", kLast - 2, false},
      {"a repair at the start, at the last generation", kLast, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    {
      // Every set folds in this block, so these 20 values end up in the snapshot. The next block
      // uses the default options, so its 20 stay in the log, and a later loss shows which file it
      // came from.
      PersistentSettings s(dir.path(), PersistentSettings::Options{.compactAfterLogBytes = 0, .compactLogToLiveRatio = 0});
      for (int i = 0; i < 20; ++i) s.SetInt("snap" + std::to_string(i), i);
    }
    {
      PersistentSettings s(dir.path());
      for (int i = 0; i < 20; ++i) s.SetInt("log" + std::to_string(i), i);
    }
    Renumber(dir.path(), c.gen);
    if (c.damagedLog) {
      Bytes log = ReadBytes(OnlyFileEndingIn(dir.path(), ".log"));
      // 100 bytes that belong to no set follow the last one, so the open has to repair the log
      // before the sets below begin.
      log.insert(log.end(), 100, 0xEE);
      WriteBytes(OnlyFileEndingIn(dir.path(), ".log"), log);
    }
    LogCapture capture;
    {
      // Every set folds.
      PersistentSettings s(dir.path(), PersistentSettings::Options{.compactAfterLogBytes = 0, .compactLogToLiveRatio = 0});
      // Five folds. From kLast - 2 only two numbers remain, so this case passes through the change
      // from new generations to folding in place.
      for (int i = 0; i < 5; ++i) s.SetInt("after" + std::to_string(i), i);
    }
    // Discards what the damage gave rise to. From here on a warning in either reopen counts as a
    // failure.
    capture.Warnings();
    for (int reopen = 0; reopen < 2; ++reopen) {
      PersistentSettings s(dir.path());
      int read = 0;
      // Each comparison adds 0 or 1, so a full store scores 20 + 20 + 5 = 45.
      for (int i = 0; i < 20; ++i) read += (s.GetInt("snap" + std::to_string(i)) == i) + (s.GetInt("log" + std::to_string(i)) == i);
      for (int i = 0; i < 5; ++i) read += s.GetInt("after" + std::to_string(i)) == i;
      EXPECT_EQ(read, 45);
      for (const std::string& l : capture.Warnings()) ADD_FAILURE() << l;
    }
    EXPECT_EQ(GenerationOf(OnlyFileEndingIn(dir.path(), ".log")), kLast);
    EXPECT_EQ(GenerationOf(OnlyFileEndingIn(dir.path(), ".snap")), kLast);
  }
}

#if !defined(_WIN32)
// A file-size limit stands in for a full disk only where POSIX is (Windows has none).
// The process's file-size limit at `bytes` for its lifetime: writes past it fail (EFBIG) as on
// a full disk, with the signal that would end the process ignored.
class FileSizeLimit {
 public:
  // The limit belongs to the whole process, so it touches any regular file the test writes while
  // the object lives. Keep its scope small.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    // The signal is ignored before the limit drops, and the destructor lifts the limit before it
    // restores the handler. At no point is the low limit in force while the default action could
    // end the process.
    oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit r = saved_;
    // Only the soft limit changes. Raising it again up to the untouched hard limit needs no
    // privilege, which is what lets the destructor undo it.
    r.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &r);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  sighandler_t oldHandler_ = SIG_DFL;
};

// A set the disk refuses is reported to its caller and kept: reads return it, and the next set
// once there is room again writes it, so nothing acknowledged or reported is lost.
TEST(PersistentSettings, AWriteTheDiskRefusesIsReportedAndWrittenLater) {
  TempFolder dir;
  LogCapture capture;
  {
    PersistentSettings store(dir.path());
    ScrambledSettings prefs(store, "k");
    ASSERT_TRUE(prefs.SetInt("kept", 1));
    {
      // The limit equals the log's present size, so what is there stays readable but the log
      // cannot grow by a single byte.
      FileSizeLimit full(fs::file_size(OnlyFileEndingIn(dir.path(), ".log")));
      // The raw store reports a refused write by throwing, yet already holds the new value. The
      // scrambled layer below turns the same failure into a false result and a text in
      // lastWriteError.
      EXPECT_THROW(store.SetInt("raw", 7), std::system_error);
      EXPECT_EQ(store.GetInt("raw"), 7);
      EXPECT_FALSE(prefs.SetInt("money", 500));
      EXPECT_FALSE(prefs.lastWriteError().empty());
      EXPECT_FALSE(prefs.SetFloat("xp", 2.5f));
      EXPECT_EQ(prefs.GetInt("money"), 500);
      EXPECT_EQ(prefs.GetFloat("xp"), 2.5f);
      // The three refused sets are "raw", "money" and "xp". "kept" was written before the limit
      // and does not count.
      EXPECT_EQ(store.unsavedCount(), 3u);
      EXPECT_THROW(store.Sync(), std::system_error);
    }
    // Room again: the next set writes what waited.
    EXPECT_TRUE(prefs.SetInt("kept", 2));
    // One successful set has carried the waiting ones to disk with it, those made directly on the
    // store and those made through the scrambled layer alike.
    EXPECT_EQ(store.unsavedCount(), 0u);
  }
  const auto lines = capture.Warnings();
  // The warning must give the key as the caller wrote it, not in the scrambled form in which the
  // store holds it.
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.find("could not save 'money'") != std::string::npos; }));
  PersistentSettings store(dir.path());
  ScrambledSettings prefs(store, "k");
  EXPECT_EQ(store.GetInt("raw"), 7);
  EXPECT_EQ(prefs.GetInt("money"), 500);
  EXPECT_EQ(prefs.GetFloat("xp"), 2.5f);
  EXPECT_EQ(prefs.GetInt("kept"), 2);
}

// Every file of the folder but the lock, with its bytes.
std::map<std::string, Bytes> StoreFiles(const fs::path& dir) {
  std::map<std::string, Bytes> files;
  for (const std::string& name : FileNames(dir))
    if (name != "settings.lock") files[name] = ReadBytes(dir / name);
  return files;
}

// A profile the store must write before it can take sets (a fresh folder; a repair: a damaged
// log, or generations left by a kill in the middle of a compaction), on a disk that refuses
// every write: the store opens with everything that could be read and says why it cannot save,
// the files stay as they were so the next start reads the same, and once there is room again the
// next set writes the repair and everything that waited.
TEST(PersistentSettings, AProfileTheDiskRefusesToCreateOrRepairOpensWithWhatWasRead) {
  enum class Start { FreshFolder, DamagedLog, LeftoverGenerations };
  struct Case {
    const char* name;
    Start start;
    int keys;  // of the 20 in the snapshot and the 20 after it
  } cases[] = {
      {"a fresh folder", Start::FreshFolder, 0},
      {"a damaged log", Start::DamagedLog, 40},
      {"generations left by a kill in a compaction", Start::LeftoverGenerations, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    if (c.start != Start::FreshFolder) {
      // Used for the snapshot in each prepared case, and again for the later sets when leftover
      // generations are wanted, as those need a compaction attempt for every set.
      const PersistentSettings::Options everySet{.compactAfterLogBytes = 0, .compactLogToLiveRatio = 0};
      {
        PersistentSettings s(dir.path(), everySet);
        for (int i = 0; i < 20; ++i) s.SetInt("snap" + std::to_string(i), i);
      }
      // Folders on the next snapshots' names stop each compaction once its log is in: a
      // generation a set, as kills between the two installs would leave them.
      std::vector<fs::path> squatters;
      const uint64_t gen = GenerationOf(OnlyFileEndingIn(dir.path(), ".snap"));
      // The case is tested in the loop condition, so a damaged-log start makes no folders and
      // `squatters` stays empty. Thirty names cover the 20 sets that follow, with some to spare.
      for (uint64_t g = gen + 1; c.start == Start::LeftoverGenerations && g <= gen + 30; ++g) {
        squatters.push_back(dir.path() / ("settings-" + std::to_string(g) + ".snap"));
        fs::create_directory(squatters.back());
      }
      {
        PersistentSettings s(dir.path(), squatters.empty() ? PersistentSettings::Options{} : everySet);
        for (int i = 0; i < 20; ++i) s.SetInt("late" + std::to_string(i), i);
      }
      // These folders were left empty, so a plain remove is enough. With them gone, the logs
      // remain without the snapshots that would have gone with them.
      for (const fs::path& squatter : squatters) fs::remove(squatter);
      const auto names = FileNames(dir.path());
      const auto logs = std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.ends_with(".log"); });
      // Checks the setup itself: several logs for the leftover case and one for the damaged log.
      // Otherwise the test could pass without meeting the state it is about.
      ASSERT_EQ(logs > 1, c.start == Start::LeftoverGenerations) << logs << " logs";
    }
    if (c.start == Start::DamagedLog) {
      const fs::path log = OnlyFileEndingIn(dir.path(), ".log");
      Bytes b = ReadBytes(log);
      b.insert(b.end(), 100, 0xEE);
      WriteBytes(log, b);
    }
    // The bytes every refused start must leave in place. For a fresh folder the map is empty and
    // the comparison below has nothing to do.
    const auto before = StoreFiles(dir.path());
    const auto readsEverything = [&](const PersistentSettings& s) {
      int read = 0;
      for (int i = 0; i < 20; ++i) read += (s.GetInt("snap" + std::to_string(i)) == i) + (s.GetInt("late" + std::to_string(i)) == i);
      return read;
    };
    LogCapture capture;
    // Starts 0 and 1 are refused throughout and then closed; start 2 gets room and finishes the
    // repair. Each start sets "waited" to its own number, so the value 2 at the end shows whose
    // set was written.
    for (int start = 0; start < 3; ++start) {
      SCOPED_TRACE("start " + std::to_string(start));
      // Both live outside the block with the limit, since start 2 must go on with the same store
      // once there is room. The scrambled layer is built on the store and declared after it, so it
      // is destroyed first.
      std::optional<PersistentSettings> store;
      std::optional<ScrambledSettings> prefs;
      {
        // A limit of zero refuses writes to regular files at any position, so neither a new file
        // nor a change to an old one can get through.
        FileSizeLimit full(0);
        try {
          store.emplace(dir.path());
        } catch (const std::exception& e) {
          ADD_FAILURE() << "the store does not open: " << e.what();
          break;
        }
        prefs.emplace(*store, "k");
        EXPECT_EQ(readsEverything(*store), c.keys);
        // No set has been made through this layer yet, so the error it shows must come from the
        // open itself.
        EXPECT_FALSE(prefs->lastWriteError().empty()) << "the screen's notice says the profile cannot be saved";
        const auto lines = capture.Warnings();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
          return l.find(dir.path().string()) != std::string::npos && l.find("could not be written") != std::string::npos;
        })) << "the log says the profile cannot be saved";
        // Starts 0 and 1 close after their limit has ended, so this check and the byte comparison
        // below also show that closing a store does not write the sets that waited.
        EXPECT_FALSE(store->HasKey("waited")) << "a set the disk refused was written";
        EXPECT_THROW(store->SetInt("waited", start), std::system_error);
        EXPECT_EQ(store->GetInt("waited"), start);
        for (const auto& [name, bytes] : before) EXPECT_EQ(ReadBytes(dir.path() / name), bytes) << name << " changed";
      }
      // Leaves the first two starts with their repair and their set unwritten, so the next start
      // meets the same files.
      if (start < 2) continue;
      // Room again: the next set writes the repair and what waited.
      EXPECT_NO_THROW(store->SetInt("after", 1));
      // The error is cleared by a success on the underlying store, though that set did not pass
      // through the scrambled layer.
      EXPECT_TRUE(prefs->lastWriteError().empty());
    }
    capture.Warnings();
    PersistentSettings s(dir.path());
    // An open without warnings means no repair was left to do, so the previous store must have
    // written it in full.
    EXPECT_TRUE(capture.Warnings().empty()) << "the repair was written";
    EXPECT_EQ(readsEverything(s), c.keys);
    EXPECT_EQ(s.GetInt("waited"), 2);
    EXPECT_EQ(s.GetInt("after"), 1);
  }
}
#endif

// A store file gone, standing in as something else, numbered past any generation, or grown
// huge: the store opens, says in the log what is missing, and keeps everything else.
TEST(PersistentSettings, MissingOrUnusableStoreFilesAreReportedAndTheRestLoads) {
  enum class Harm { DeleteSnapshot, DeleteLog, LogIsAFolder, LogIsAPipe, LogIsADanglingLink, LogLinksToZero, SnapshotNumberedPastAny, HugeLog };
  // Pipes, links and /dev/zero are POSIX's; Wine makes none of them on Windows' calls.
  struct Case {
    Harm harm;
    // Text that at least one warning of the two reopens must contain.
    const char* said;
    int keysLeft;  // of the 50 in the snapshot and the 50 in the log
  } cases[] = {
      {Harm::DeleteSnapshot, "is missing: the values set before it are lost", 50},
      {Harm::DeleteLog, "is missing: the values set since its snapshot are lost", 50},
      {Harm::LogIsAFolder, "is not a regular file", 50},
#if !defined(_WIN32)
      {Harm::LogIsAPipe, "is not a regular file", 50},
      {Harm::LogIsADanglingLink, "is not a regular file", 50},
      {Harm::LogLinksToZero, "is not a regular file", 50},
#endif
      {Harm::SnapshotNumberedPastAny, "has a generation number out of range", 50},
      {Harm::HugeLog, "larger than 4 MB", 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    TempFolder dir;
    {
      // The first 50 values go into the snapshot and the next 50, with default options, into the
      // log. Losing either file therefore costs exactly 50.
      PersistentSettings s(dir.path(), PersistentSettings::Options{.compactAfterLogBytes = 0, .compactLogToLiveRatio = 0});
      for (int i = 0; i < 50; ++i) s.SetInt("snap" + std::to_string(i), i);
    }
    {
      PersistentSettings s(dir.path());
      for (int i = 0; i < 50; ++i) s.SetInt("log" + std::to_string(i), i);
    }
    const fs::path log = OnlyFileEndingIn(dir.path(), ".log");
    const fs::path snap = OnlyFileEndingIn(dir.path(), ".snap");
    switch (c.harm) {
      case Harm::DeleteSnapshot: fs::remove(snap); break;
      case Harm::DeleteLog: fs::remove(log); break;
      case Harm::LogIsAFolder: fs::rename(log, dir.path() / "moved"); fs::create_directory(log); break;
#if !defined(_WIN32)
      // Opening a pipe for reading normally waits for a writer and there is none, so a store that
      // opened it like an ordinary file would hang here.
      case Harm::LogIsAPipe: fs::rename(log, dir.path() / "moved"); ::mkfifo(log.c_str(), 0644); break;
      case Harm::LogIsADanglingLink: fs::rename(log, dir.path() / "moved"); fs::create_symlink(dir.path() / "nowhere", log); break;
      // Reading /dev/zero has no end, so the store has to look at what the link leads to before it
      // reads.
      case Harm::LogLinksToZero: fs::rename(log, dir.path() / "moved"); fs::create_symlink("/dev/zero", log); break;
#else
      // Listed so the switch covers every enumerator on Windows too, where the table has no case
      // that uses them.
      case Harm::LogIsAPipe:
      case Harm::LogIsADanglingLink:
      case Harm::LogLinksToZero: break;
#endif
      // The number is 2^64 - 1, the largest a 64-bit value holds. It parses, so it is the store's
      // own upper bound that has to turn it away.
      case Harm::SnapshotNumberedPastAny: fs::rename(snap, dir.path() / "settings-18446744073709551615.snap"); break;
      // 5u << 20 is 5242880 bytes, past the 4 MB named in the expected message. All 100 values
      // must still be read from the front part.
      case Harm::HugeLog: fs::resize_file(log, 5u << 20); break;  // the sets, then zeros to 5 MB
    }
    LogCapture capture;
    // The first open deals with the harm and the second works on what it left, so the count must
    // match both times. "after" is 0 and then 1, which proves that both opens could write.
    for (int reopen = 0; reopen < 2; ++reopen) {
      PersistentSettings s(dir.path());
      int left = 0;
      for (int i = 0; i < 50; ++i) left += s.GetInt("snap" + std::to_string(i)).has_value() + s.GetInt("log" + std::to_string(i)).has_value();
      EXPECT_EQ(left, c.keysLeft);
      s.SetInt("after", reopen);
    }
    const auto lines = capture.Warnings();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(c.said) != std::string::npos; }));
    PersistentSettings s(dir.path());
    EXPECT_EQ(s.GetInt("after"), 1) << "the store goes on writing after the report";
  }
}

// Deleting the lock file while the game runs does not let a second store into the folder; a lock
// file that is a folder is named as the problem.
TEST(PersistentSettings, TheLockHoldsAndABadLockFileIsNamed) {
  TempFolder dir;
  {
    PersistentSettings first(dir.path());
    std::error_code removed;
    fs::remove(dir.path() / "settings.lock", removed);
    // Windows keeps the lock file while the store holds it; POSIX lets it go.
#if defined(_WIN32)
    EXPECT_TRUE(removed) << "the lock file was removed while the store held it";
#else
    EXPECT_FALSE(removed) << removed.message();
#endif
    // The file's name may be gone by now, so this refusal cannot rest on the lock file merely
    // being there.
    EXPECT_THROW(PersistentSettings second(dir.path()), std::runtime_error);
    first.SetInt("still", 1);
    EXPECT_EQ(first.GetInt("still"), 1);
  }
  // A file is removed if one is left; a missing one is not an error for this call. The folder made
  // next then takes the name.
  fs::remove(dir.path() / "settings.lock");
  fs::create_directory(dir.path() / "settings.lock");
  try {
    PersistentSettings s(dir.path());
    ADD_FAILURE() << "a lock file that is a folder was taken";
  } catch (const std::runtime_error& e) {
    // A plain "in use" error would also be a runtime_error, so the text is checked to tell the two
    // problems apart.
    EXPECT_NE(std::string(e.what()).find("settings.lock is not a regular file"), std::string::npos) << e.what();
  }
}

TEST(PersistentSettings, LogStaysBoundedUnderManySetsOfFewKeys) {
  TempFolder dir;
  {
    PersistentSettings s(dir.path());
    // 120000 sets on three keys, with the default options. The last round has n = 39999, which
    // gives the level 399, the XP 39999 and the points 19999.5, a value a float holds exactly.
    for (int32_t n = 0; n < 40000; ++n) {
      s.SetInt("PlayerLevel", n / 100);
      s.SetInt("PlayerXP", n);
      s.SetFloat("PointsToSpend", static_cast<float>(n) * 0.5f);
    }
    EXPECT_EQ(s.GetInt("PlayerXP"), 39999);
  }
  std::uintmax_t total = 0;
  // Adds up everything in the folder after the store has closed, so a generation left behind would
  // count against the limit as well.
  for (const auto& e : fs::directory_iterator(dir.path())) total += e.file_size();
  // About 3 MB of sets went through; compaction must have folded them away.
  EXPECT_LT(total, 600u * 1024u);
  PersistentSettings s(dir.path());
  EXPECT_EQ(s.GetInt("PlayerLevel"), 399);
  EXPECT_EQ(s.GetInt("PlayerXP"), 39999);
  EXPECT_EQ(s.GetFloat("PointsToSpend"), 39999 * 0.5f);
}

TEST(PersistentSettings, CreatesMissingParentFolders) {
  TempFolder dir;
  // None of the three levels exists, so the store has to create the whole chain and not just the
  // last folder.
  const fs::path nested = dir.path() / "a" / "b" / "profile";
  { PersistentSettings s(nested); s.SetInt("x", 1); }
  PersistentSettings s(nested);
  EXPECT_EQ(s.GetInt("x"), 1);
}

TEST(PersistentSettings, UnusableFolderThrows) {
  TempFolder dir;
  WriteBytes(dir.path() / "plainfile", Bytes{1, 2, 3});
  // Once with a plain file as the parent and once as the folder itself. std::system_error derives
  // from std::runtime_error, so an error of that kind satisfies the check too.
  EXPECT_THROW(PersistentSettings(dir.path() / "plainfile" / "profile"), std::runtime_error);
  EXPECT_THROW(PersistentSettings(dir.path() / "plainfile"), std::runtime_error);
}

// Folder permissions and a second process by fork are POSIX's; the Windows cases are below.
#if !defined(_WIN32)
TEST(PersistentSettings, ReadOnlyFolderThrows) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  TempFolder dir;
  const fs::path locked = dir.path() / "readonly";
  fs::create_directory(locked);
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  // Braces are needed: with parentheses the statement would declare a new variable named `locked`
  // instead of opening the folder.
  EXPECT_THROW(PersistentSettings{locked}, std::runtime_error);
  fs::permissions(locked, fs::perms::owner_all);
}

TEST(PersistentSettings, SecondOpenOfTheSameFolderIsRefused) {
  TempFolder dir;
  // Two pipes set the order. The child writes a byte to `ready` once it holds the folder, then
  // waits on `release` until the parent closes its end.
  int ready[2];
  int release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child must close its own copy of the write end of `release`, or its read would never see
  // the end of the pipe. It leaves through _exit, so it does not run on into the parent's checks.
  // Exit code 2 means the byte could not be sent, 3 that the store threw.
  if (child == 0) {
    ::close(ready[0]);
    ::close(release[1]);
    try {
      PersistentSettings s(dir.path());
      s.SetInt("owner", 1);
      char c = 1;
      if (::write(ready[1], &c, 1) != 1) ::_exit(2);
      [[maybe_unused]] const ssize_t n = ::read(release[0], &c, 1);
    } catch (...) {
      ::_exit(3);
    }
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(release[0]);
  char c = 0;
  // The parent has closed its write end of `ready`, so a child that fails early gives a read of 0
  // and a failed assertion here instead of a hang.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  try {
    PersistentSettings s(dir.path());
    ADD_FAILURE() << "opened a folder another process holds";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("in use by another Wavebreak process"), std::string::npos) << e.what();
  }
  ::close(release[1]);
  int status = 0;
  // Waiting until the child has ended makes sure the folder is free before the parent opens it
  // again.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ::close(ready[0]);

  PersistentSettings s(dir.path());
  EXPECT_EQ(s.GetInt("owner"), 1);
  EXPECT_THROW(PersistentSettings{dir.path()}, std::runtime_error) << "a second handle in this process is refused too";
}
#endif

#if defined(_WIN32)
// ---------------------------------------------------------------------------------------------
// Windows: files another program holds open

// 20 values in a snapshot and 20 after it in the log, as a profile that has folded once.
void WriteSnapshotAndLog(const fs::path& dir) {
  {
    PersistentSettings s(dir, PersistentSettings::Options{.compactAfterLogBytes = 0, .compactLogToLiveRatio = 0});
    for (int i = 0; i < 20; ++i) s.SetInt("snap" + std::to_string(i), i);
  }
  PersistentSettings s(dir);
  for (int i = 0; i < 20; ++i) s.SetInt("log" + std::to_string(i), i);
}

// Counts how many of the 40 values from WriteSnapshotAndLog read back right; anything below 40 is
// a loss.
int ReadsSnapshotAndLog(const PersistentSettings& s) {
  int read = 0;
  for (int i = 0; i < 20; ++i) read += (s.GetInt("snap" + std::to_string(i)) == i) + (s.GetInt("log" + std::to_string(i)) == i);
  return read;
}

// A store file another program (a scanner, a backup, an editor) holds without sharing it at the
// start: the open is refused naming that file, nothing is changed, and once it lets go every
// value is there.
TEST(PersistentSettingsOnWindows, AFileAnotherProgramHoldsAtTheStartIsNamedAndLosesNothing) {
  for (const char* suffix : {".log", ".snap"}) {
    SCOPED_TRACE(suffix);
    TempFolder dir;
    WriteSnapshotAndLog(dir.path());
    const fs::path held = OnlyFileEndingIn(dir.path(), suffix);
    const auto before = FileNames(dir.path());
    LogCapture capture;
    {
      // A share mode of 0 lets nobody else open the file while this handle lives, and the inner
      // block ends the hold before the second open.
      testing_support::FileHeldOpen other(held, 0);
      ASSERT_TRUE(other.held());
      try {
        PersistentSettings s(dir.path());
        ADD_FAILURE() << "opened with " << held.filename().string() << " out of reach, reading " << ReadsSnapshotAndLog(s);
      } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find(held.filename().string()), std::string::npos) << e.what();
      }
      // A refused open must not add, remove or rename a file, so the listing stays equal to the
      // one taken before.
      EXPECT_EQ(FileNames(dir.path()), before);
    }
    PersistentSettings s(dir.path());
    EXPECT_EQ(ReadsSnapshotAndLog(s), 40);
    EXPECT_TRUE(DamagedCopies(dir.path()).empty());
  }
}

// Folds while another program reads the store's files, sharing them for reading and writing but
// not for removal or renaming: a fold to a new generation goes on (the old files stay, and the
// next start drops them); one in place at the last generation cannot rename over the held file,
// says so and keeps the sets in the log. Nothing set is lost either way.
TEST(PersistentSettingsOnWindows, FoldsWhileAnotherProgramReadsTheFilesLoseNothing) {
  struct Case {
    const char* name;
    bool lastGeneration;
    const char* suffix;  // of the file held
    bool saysCompaction;
  } cases[] = {
      {"a new generation, the log held", false, ".log", false},
      {"a new generation, the snapshot held", false, ".snap", false},
      {"in place, the log held", true, ".log", true},
      {"in place, the snapshot held", true, ".snap", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    WriteSnapshotAndLog(dir.path());
    // Renumbering rewrites and removes files, so it has to happen before one of them is held.
    if (c.lastGeneration) Renumber(dir.path(), PersistentSettings::kMaxGeneration);
    LogCapture capture;
    {
      testing_support::FileHeldOpen other(OnlyFileEndingIn(dir.path(), c.suffix), FILE_SHARE_READ | FILE_SHARE_WRITE);
      ASSERT_TRUE(other.held());
      PersistentSettings s(dir.path(), PersistentSettings::Options{.compactAfterLogBytes = 0, .compactLogToLiveRatio = 0});
      // A fold that fails is not a failed set: the value is in the log already, so the caller sees
      // no exception.
      for (int i = 0; i < 5; ++i) EXPECT_NO_THROW(s.SetInt("after" + std::to_string(i), i));
      EXPECT_EQ(ReadsSnapshotAndLog(s), 40);
    }
    const auto lines = capture.Warnings();
    // Checked both ways: the warning must appear for the folds in place and must not for those
    // that went to a new generation.
    EXPECT_EQ(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.find("compaction") != std::string::npos; }),
              c.saysCompaction);
    for (int reopen = 0; reopen < 2; ++reopen) {
      PersistentSettings s(dir.path());
      EXPECT_EQ(ReadsSnapshotAndLog(s), 40);
      for (int i = 0; i < 5; ++i) EXPECT_EQ(s.GetInt("after" + std::to_string(i)), i);
    }
    EXPECT_TRUE(DamagedCopies(dir.path()).empty());
  }
}
#endif

// ---------------------------------------------------------------------------------------------
// Damage

struct Written {
  std::string key;
  Stored value;
  std::uintmax_t begin = 0;  // log size before the set
  std::uintmax_t end = 0;    // log size after it
};

// A log-only store of unique keys of varied lengths, long enough to span several 4 KiB pages.
std::vector<Written> BuildLogFixture(const fs::path& dir, int count = 240) {
  std::vector<Written> out;
  PersistentSettings s(dir);
  // The path is taken once, so the byte ranges below hold only as long as the store does not
  // compact into a new log.
  const fs::path log = OnlyFileEndingIn(dir, ".log");
  for (int n = 0; n < count; ++n) {
    Written w;
    // The running number keeps keys unique while the tail varies their length from 0 to 89
    // letters. For n = 3 the tail is 111 % 90 = 21 letters 'd'.
    w.key = "key" + std::to_string(n) + ":" + std::string(static_cast<std::size_t>((n * 37) % 90), 'a' + n % 26);
    w.value = Stored{n % 2 == 1, static_cast<uint32_t>(n * 1000 + 7)};
    // File sizes around each set give its bytes as the half-open range [begin, end), and a set's
    // end is the next one's begin. This works because a set is in the file by the time the call
    // returns. The range takes in whatever the store wrote for the set, filler included.
    w.begin = fs::file_size(log);
    Put(s, w.key, w.value);
    w.end = fs::file_size(log);
    out.push_back(w);
  }
  return out;
}

// The target must be new, as the copy does not overwrite files that exist. Callers that copy in a
// loop therefore put an index in the name.
fs::path FreshCopy(const fs::path& from, const fs::path& parent, const std::string& name) {
  const fs::path to = parent / name;
  fs::copy(from, to, fs::copy_options::recursive);
  return to;
}

// Looks for the bare file name, so a warning may give the full path or the name alone.
bool AnyLineNames(const std::vector<std::string>& lines, const fs::path& file) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(file.filename().string()) != std::string::npos; });
}

// Opens a damaged copy and checks the common promises: it opens, warns naming the file, keeps
// the damaged bytes aside, and a second open is quiet with the same contents.
void ExpectRecoveredFromDamage(const fs::path& dir, const fs::path& damagedFile, const Bytes& damagedBytes,
                               const std::vector<Written>& written, const std::vector<bool>& mustSurvive,
                               const std::vector<bool>& mayBeLost) {
  // The three lists run in parallel. A set marked in mustSurvive has to read back exactly, one in
  // neither list has to be missing, and one in mayBeLost may be either. Whatever is read must be
  // the value that was written, so no case allows a wrong one.
  LogCapture capture;
  std::vector<std::optional<Stored>> seen;
  {
    PersistentSettings s(dir);
    const auto warnings = capture.Warnings();
    EXPECT_TRUE(AnyLineNames(warnings, damagedFile)) << "no warning names " << damagedFile;
    for (std::size_t i = 0; i < written.size(); ++i) {
      const auto v = Lookup(s, written[i].key);
      if (mustSurvive[i]) {
        EXPECT_EQ(v, written[i].value) << "lost " << written[i].key << " (bytes " << written[i].begin << ".." << written[i].end << ")";
      } else if (!mayBeLost[i]) {
        EXPECT_EQ(v, std::nullopt) << written[i].key << " was cut off yet reads as " << Describe(v);
      }
      if (v) {
        EXPECT_EQ(*v, written[i].value) << "wrong value for " << written[i].key;
      }
      // Remembered for the second open, which must agree with this one on the lost sets as well as
      // on the kept ones.
      seen.push_back(v);
    }
    // The store goes on working after the repair.
    s.SetInt("after-repair", 42);
  }
  const auto copies = DamagedCopies(dir);
  ASSERT_EQ(copies.size(), 1u);
  // rfind with position 0 tests for a prefix: the copy is named after the damaged file, which
  // tells a log's copy from a snapshot's.
  EXPECT_EQ(copies[0].filename().string().rfind(damagedFile.filename().string() + ".damaged-", 0), 0u) << copies[0];
  EXPECT_EQ(ReadBytes(copies[0]), damagedBytes) << "the damaged copy is not the damaged file";

  PersistentSettings again(dir);
  EXPECT_TRUE(capture.Warnings().empty()) << "the repaired store still warns";
  for (std::size_t i = 0; i < written.size(); ++i) EXPECT_EQ(Lookup(again, written[i].key), seen[i]);
  EXPECT_EQ(again.GetInt("after-repair"), 42);
  // A second copy would mean the repaired file was judged damaged again.
  EXPECT_EQ(DamagedCopies(dir).size(), 1u);
}

// Builds one undamaged log per test and keeps its bytes and set ranges in memory. Each case
// damages its own copy of the folder, so cases do not affect one another and the fixture stays as
// built.
class SettingsDamage : public testing::Test {
 protected:
  void SetUp() override {
    fixture_ = work_.path() / "fixture";
    written_ = BuildLogFixture(fixture_);
    // Kept without its folder, because the same name is joined to the folder of each copy.
    logName_ = OnlyFileEndingIn(fixture_, ".log").filename();
    logBytes_ = ReadBytes(fixture_ / logName_);
    // The tests damage fixed positions up to 9064 and look for sets that cross a page edge, so the
    // log has to be longer than three pages. A failure here stops the test body from running.
    ASSERT_GT(logBytes_.size(), 3u * 4096u);
  }

  fs::path Case(const std::string& name) { return FreshCopy(fixture_, work_.path(), name); }

  TempFolder work_;
  fs::path fixture_;
  fs::path logName_;
  Bytes logBytes_;
  std::vector<Written> written_;
};

TEST_F(SettingsDamage, TruncatedLogKeepsEverySetBeforeTheCut) {
  // The first four cuts fall inside the header and the fifth exactly before the first set. The
  // loops add cuts on a set's end, one byte short of it and in its middle.
  std::vector<std::uintmax_t> cuts = {0, 1, 7, 19, written_.front().begin};
  for (std::size_t i = 0; i < written_.size(); i += 9) {
    cuts.push_back(written_[i].end);
    cuts.push_back(written_[i].end - 1);
    cuts.push_back((written_[i].begin + written_[i].end) / 2);
  }
  for (const Written& w : written_) {
    // True when the first and last byte lie in different 4 KiB pages. A range of 4090 to 4130
    // gives 4090 / 4096 = 0 and 4129 / 4096 = 1.
    if (w.begin / 4096 != (w.end - 1) / 4096) {  // the writes that straddle a page
      cuts.push_back(w.begin + 1);
      cuts.push_back(w.end - 2);
    }
  }
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

  int index = 0;
  for (const std::uintmax_t cut : cuts) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    const fs::path dir = Case("cut" + std::to_string(index++));
    const Bytes cutBytes(logBytes_.begin(), logBytes_.begin() + static_cast<std::ptrdiff_t>(cut));
    WriteBytes(dir / logName_, cutBytes);
    std::vector<bool> survive;
    // A set counts as kept only if its last byte lies before the cut, which for the half-open
    // range means end <= cut.
    for (const Written& w : written_) survive.push_back(w.end <= cut);
    // A cut where a set ends, or before the first set, leaves a well-formed shorter log. A cut at
    // 0 is not such a place: an empty file has lost its header too, so it is expected to be
    // reported as damage.
    const bool atSetBoundary = std::any_of(written_.begin(), written_.end(), [&](const Written& w) { return w.end == cut; }) ||
                               cut == written_.front().begin;
    if (atSetBoundary) {
      // Indistinguishable from fewer sets: must read cleanly.
      LogCapture capture;
      PersistentSettings s(dir);
      EXPECT_TRUE(capture.Warnings().empty());
      for (std::size_t i = 0; i < written_.size(); ++i) {
        EXPECT_EQ(Lookup(s, written_[i].key), survive[i] ? std::optional(written_[i].value) : std::nullopt);
      }
      EXPECT_TRUE(DamagedCopies(dir).empty());
    } else {
      // Nothing is marked as possibly lost, so a set that was cut off has to read as missing, not
      // merely fail to be right.
      ExpectRecoveredFromDamage(dir, dir / logName_, cutBytes, written_, survive, std::vector<bool>(written_.size(), false));
    }
  }
}

TEST_F(SettingsDamage, FlippedByteLosesAtMostTheSetItHit) {
  // These offsets lie in the file header, ahead of the first set. They hit no set, so every value
  // must still be read despite the bad header.
  std::vector<std::uintmax_t> offsets = {0, 4, 5, 8, 15, 16, 19};
  for (std::size_t i = 0; i < written_.size(); i += 11) {
    for (const std::uintmax_t rel : {0u, 1u, 2u, 3u, 5u, 9u, 12u, 14u}) {
      // The guard keeps the offset inside this set. Without it a short record would put the flip
      // into its neighbour.
      if (written_[i].begin + rel < written_[i].end) offsets.push_back(written_[i].begin + rel);
    }
    offsets.push_back(written_[i].end - 1);
  }
  for (const Written& w : written_) {
    if (w.begin / 4096 != (w.end - 1) / 4096) offsets.push_back(w.begin + 1);  // inside filler
  }
  int index = 0;
  for (const std::uintmax_t at : offsets) {
    SCOPED_TRACE("byte flipped at " + std::to_string(at));
    const fs::path dir = Case("flip" + std::to_string(index++));
    Bytes bytes = logBytes_;
    // XOR with a nonzero value always changes the byte, so each case is truly damaged.
    bytes[at] ^= 0x5A;
    WriteBytes(dir / logName_, bytes);
    std::vector<bool> survive;
    std::vector<bool> mayLose;
    for (const Written& w : written_) {
      // At most one set contains the offset. All the others, the later ones included, must
      // survive, so the reader has to find its way back to the next record.
      const bool hit = w.begin <= at && at < w.end;
      survive.push_back(!hit);
      mayLose.push_back(hit);
    }
    ExpectRecoveredFromDamage(dir, dir / logName_, bytes, written_, survive, mayLose);
  }
}

TEST_F(SettingsDamage, GarbageIsSkippedAndTheRestRecovered) {
  // A fixed seed gives the same garbage on every run, so a failing case can be repeated.
  std::mt19937 rng(1234);
  const auto randomBytes = [&](std::size_t n) {
    Bytes b(n);
    for (auto& x : b) x = static_cast<unsigned char>(rng());
    return b;
  };
  struct Damage {
    std::string name;
    std::uintmax_t from;  // damaged byte range
    std::uintmax_t to;
    Bytes bytes;
  };
  std::vector<Damage> damages;
  {
    Bytes b = logBytes_;
    const Bytes g = randomBytes(100);
    b.insert(b.end(), g.begin(), g.end());
    // The damaged range begins where the last set ends. It overlaps no set, so all of them must
    // survive.
    damages.push_back({"appended garbage", logBytes_.size(), b.size(), b});
  }
  {
    Bytes b = logBytes_;
    b.insert(b.end(), 5000, 0);
    damages.push_back({"appended zeros", logBytes_.size(), b.size(), b});
  }
  // The three places fall in the first, second-edge and third page: 4090 to 4154 runs across the
  // boundary at 4096, and 9000 lies beyond 8192.
  for (const std::uintmax_t mid : {std::uintmax_t{700}, std::uintmax_t{4090}, std::uintmax_t{9000}}) {
    Bytes b = logBytes_;
    const Bytes g = randomBytes(64);
    std::copy(g.begin(), g.end(), b.begin() + static_cast<std::ptrdiff_t>(mid));
    damages.push_back({"garbage at " + std::to_string(mid), mid, mid + 64, b});
  }
  {
    Bytes b = logBytes_;
    std::fill(b.begin() + 5000, b.begin() + 5300, 0);
    damages.push_back({"zeroed run", 5000, 5300, b});
  }
  // Every set is hit, so all may be lost. What remains to check is that the store opens, keeps the
  // bytes aside and reads no wrong values out of noise.
  damages.push_back({"all garbage", 0, logBytes_.size(), randomBytes(logBytes_.size())});

  int index = 0;
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    const fs::path dir = Case("garbage" + std::to_string(index++));
    WriteBytes(dir / logName_, d.bytes);
    std::vector<bool> survive;
    std::vector<bool> mayLose;
    for (const Written& w : written_) {
      // Two half-open ranges overlap when each begins before the other ends. Damage from 700 to
      // 764 therefore misses a set that ends at 700 or begins at 764.
      const bool hit = w.begin < d.to && d.from < w.end;
      survive.push_back(!hit);
      mayLose.push_back(hit);
    }
    ExpectRecoveredFromDamage(dir, dir / logName_, d.bytes, written_, survive, mayLose);
  }
}

TEST_F(SettingsDamage, DamagedSnapshotKeepsItsReadableRecordsAndTheLog) {
  // Snapshot of `early`, then a log of `late`.
  const fs::path base = work_.path() / "snapfixture";
  std::vector<Written> early;
  std::vector<Written> late;
  {
    PersistentSettings s(base, PersistentSettings::Options{.compactAfterLogBytes = 0, .compactLogToLiveRatio = 0});
    for (int n = 0; n < 120; ++n) {
      // The '#' tail keeps one key from being found inside another: "early1#" does not occur in
      // "early10##########". The search in `keyEnd` depends on that, as it takes the first match.
      early.push_back({"early" + std::to_string(n) + std::string(static_cast<std::size_t>(n % 60), '#'),
                       Stored{n % 3 == 0, static_cast<uint32_t>(n * 31 + 1)}});
      Put(s, early.back().key, early.back().value);
    }
  }
  {
    PersistentSettings s(base);
    for (int n = 0; n < 10; ++n) {
      late.push_back({"late" + std::to_string(n), Stored{false, static_cast<uint32_t>(n)}});
      Put(s, late.back().key, late.back().value);
    }
  }
  const fs::path snapName = OnlyFileEndingIn(base, ".snap").filename();
  const Bytes snap = ReadBytes(base / snapName);
  ASSERT_GT(snap.size(), 4096u);
  // A record ends with its key, so a key that ends before the damage belongs to an intact record.
  const auto keyEnd = [&](const std::string& key) {
    const auto it = std::search(snap.begin(), snap.end(), key.begin(), key.end(),
                                [](unsigned char a, char b) { return a == static_cast<unsigned char>(b); });
    // If a key were not found, the iterator would be the end and the sum would exceed the file
    // size, so its record would count as damaged and not as intact.
    return static_cast<std::uintmax_t>(it - snap.begin()) + key.size();
  };

  std::vector<Written> all = early;
  all.insert(all.end(), late.begin(), late.end());
  struct Cut {
    std::string name;
    std::uintmax_t from;
    std::uintmax_t to;
    Bytes bytes;
  };
  std::vector<Cut> cuts;
  for (const std::uintmax_t at : {std::uintmax_t{0}, std::uintmax_t{10}, std::uintmax_t{300}, std::uintmax_t{4096},
                                  snap.size() / 2, snap.size() - 12, snap.size() - 1}) {
    // Everything from the cut to the end of the old snapshot counts as damaged, which makes `from`
    // the last position up to which records can be relied on.
    cuts.push_back({"truncated at " + std::to_string(at), at, snap.size(), Bytes(snap.begin(), snap.begin() + static_cast<std::ptrdiff_t>(at))});
  }
  for (const std::uintmax_t at : {std::uintmax_t{3}, std::uintmax_t{500}, snap.size() / 2, snap.size() - 2}) {
    Bytes b = snap;
    // A single flipped bit, the smallest damage there can be. The positions cover the header, the
    // body and the last bytes.
    b[at] ^= 0x01;
    cuts.push_back({"flipped at " + std::to_string(at), at, at + 1, b});
  }
  int index = 0;
  for (const Cut& c : cuts) {
    SCOPED_TRACE(c.name);
    const fs::path dir = FreshCopy(base, work_.path(), "snapcase" + std::to_string(index++));
    WriteBytes(dir / snapName, c.bytes);
    std::vector<bool> survive;
    std::vector<bool> mayLose;
    for (std::size_t i = 0; i < all.size(); ++i) {
      const bool isLate = i >= early.size();
      // Late sets live in the log, which is not touched, so they must all survive. An early one
      // must survive if it ends before the damage. Those further on may be lost or read back, but
      // not read back wrong.
      const bool intact = isLate || keyEnd(all[i].key) <= c.from;
      survive.push_back(intact);
      mayLose.push_back(!intact);
    }
    ExpectRecoveredFromDamage(dir, dir / snapName, c.bytes, all, survive, mayLose);
  }
}

TEST_F(SettingsDamage, NeverOverwritesAnEarlierDamagedCopy) {
  const fs::path dir = Case("keepall");
  Bytes bytes = logBytes_;
  // Byte 100 is inverted, which makes the open below set a copy of the log aside.
  bytes[100] ^= 0xFF;
  WriteBytes(dir / logName_, bytes);
  // Earlier copies under every name this open could pick in the next few seconds.
  const auto now = static_cast<long long>(std::time(nullptr));
  std::vector<fs::path> earlier;
  // Takes the names for four seconds starting now, so an open within that time finds the name for
  // its own second already in use and has to pick another.
  for (long long t = now; t < now + 4; ++t) {
    earlier.push_back(dir / (logName_.string() + ".damaged-" + std::to_string(t)));
    WriteBytes(earlier.back(), Bytes{'o', 'l', 'd'});
  }
  LogCapture capture;
  PersistentSettings s(dir);
  EXPECT_TRUE(AnyLineNames(capture.Warnings(), dir / logName_));
  for (const auto& p : earlier) EXPECT_EQ(ReadBytes(p), (Bytes{'o', 'l', 'd'})) << p;
  const auto copies = DamagedCopies(dir);
  ASSERT_EQ(copies.size(), earlier.size() + 1);
  // The one copy that was not there before the open. The count above has shown that there is just
  // one.
  const auto fresh = std::find_if(copies.begin(), copies.end(), [&](const fs::path& p) {
    return std::find(earlier.begin(), earlier.end(), p) == earlier.end();
  });
  ASSERT_NE(fresh, copies.end());
  EXPECT_EQ(ReadBytes(*fresh), bytes);
}

TEST_F(SettingsDamage, UnfinishedCompactionLeftoversAreIgnored) {
  // What a kill mid-compaction can leave: temporaries beside the installed files.
  const fs::path dir = Case("leftovers");
  // One leftover belongs to the log in use and the other to a generation far ahead. Neither may be
  // read as data or reported, and both must be gone after the open.
  WriteBytes(dir / (logName_.string() + ".tmp"), Bytes(30, 0xEE));
  WriteBytes(dir / "settings-99.snap.tmp", Bytes{1, 2, 3});
  LogCapture capture;
  PersistentSettings s(dir);
  EXPECT_TRUE(capture.Warnings().empty());
  for (const Written& w : written_) EXPECT_EQ(Lookup(s, w.key), w.value);
  for (const auto& name : FileNames(dir)) EXPECT_FALSE(name.ends_with(".tmp")) << name;
}

// ---------------------------------------------------------------------------------------------
// Killing a writer at random points (a forked writer and SIGKILL: POSIX only)
#if !defined(_WIN32)

constexpr int kKillKeys = 40;

// Tails of 0 to 239 characters vary the record sizes, so kills meet short and long writes. Key 1
// gets 53 and key 5 gets 265 % 240 = 25.
std::string KillKey(int i) { return "key-" + std::to_string(i) + std::string(static_cast<std::size_t>((i * 53) % 240), 'x'); }

// A fixed function of its input, in unsigned arithmetic that wraps. Child and parent can each work
// out the same scattered result from a sequence number.
uint64_t MixBits(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Set number `seq` of the writer, the same in child and parent.
struct PlannedSet {
  int key;
  Stored value;
};
PlannedSet Plan(uint32_t seq) {
  // The key comes from the whole hash modulo the key count and the type from bit 32. The value
  // depends on `seq`, so two sets of the same key do not look alike and an outdated value is
  // noticed. An int for seq 2 would be 15.
  const uint64_t h = MixBits(seq);
  const bool isFloat = ((h >> 32) & 1) != 0;
  const uint32_t bits = isFloat ? std::bit_cast<uint32_t>(static_cast<float>(seq)) : seq * 7 + 1;
  return {static_cast<int>(h % kKillKeys), Stored{isFloat, bits}};
}

// A fixed record of 16 bytes. Pipe writes this small are not split, so a killed writer cannot
// leave half an acknowledgement.
struct Ack {
  uint32_t seq;
  uint32_t key;
  uint32_t isFloat;
  uint32_t bits;
};

// Runs in the child until it is killed. The acknowledgement goes out only after Put has returned,
// and that order is what the test rests on: each set the parent hears of had been accepted by the
// store. Exit codes 2 and 3 tell a throwing store from a failed pipe write.
[[noreturn]] void RunWriter(const fs::path& dir, PersistentSettings::Options options, uint32_t start, int ackFd) {
  try {
    PersistentSettings s(dir, options);
    for (uint32_t seq = start;; ++seq) {
      const PlannedSet p = Plan(seq);
      Put(s, KillKey(p.key), p.value);
      const Ack ack{seq, static_cast<uint32_t>(p.key), p.value.isFloat ? 1u : 0u, p.value.bits};
      if (::write(ackFd, &ack, sizeof ack) != static_cast<ssize_t>(sizeof ack)) ::_exit(3);
    }
  } catch (...) {
    ::_exit(2);
  }
}

// Rounds of a writer killed at random moments in `dir`, each followed by a check that every
// acknowledged set reads back.
void KillWriterRounds(const fs::path& dir, int rounds) {
  // The seed repeats the targets and pauses, but where a kill lands in the writer's work still
  // varies from run to run.
  std::mt19937 rng(20240611);
  std::map<int, Stored> model;  // what the store must hold
  uint32_t next = 1;
  const PersistentSettings::Options modes[] = {
      {.compactAfterLogBytes = 0, .compactLogToLiveRatio = 0},     // every set compacts
      {.compactAfterLogBytes = 2048, .compactLogToLiveRatio = 1},  // every few dozen sets
      {},                                                          // as the game runs
  };
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const auto& options = modes[round % 3];
    // Every sixth round aims for no acknowledgements at all, so the kill can strike while the
    // store is still opening. The rounds where every set compacts stop at 150 at the latest, the
    // others at 2500.
    const uint32_t target = round % 6 == 5 ? 0 : std::uniform_int_distribution<uint32_t>(1, round % 3 == 0 ? 150 : 2500)(rng);
    const auto pause = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 700)(rng));

    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // RunWriter does not return, so the code below runs in the parent alone. The parent then
    // closes its write end, without which its read would not see the end of the pipe after the
    // child's death.
    if (child == 0) {
      ::close(fds[0]);
      RunWriter(dir, options, next, fds[1]);
    }
    ::close(fds[1]);

    std::vector<Ack> acks;
    Bytes pending;
    bool killed = false;
    for (;;) {
      // The kill is sent once, and the loop then reads on to the end of the pipe. Acknowledgements
      // written before the kill are still in there and count as promises the store must keep.
      if (!killed && acks.size() >= target) {
        std::this_thread::sleep_for(pause);
        ::kill(child, SIGKILL);
        killed = true;
      }
      unsigned char buf[4096];
      const ssize_t n = ::read(fds[0], buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      pending.insert(pending.end(), buf, buf + n);
      std::size_t used = 0;
      // A read may end in the middle of a record, so whole ones are taken out and the rest waits
      // in `pending` for more bytes. The copy by memcpy avoids reading an Ack from an address that
      // may not be aligned for it.
      for (; pending.size() - used >= sizeof(Ack); used += sizeof(Ack)) {
        Ack a;
        std::memcpy(&a, pending.data() + used, sizeof a);
        acks.push_back(a);
      }
      pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(used));
    }
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A writer that left by itself, with code 2 or 3, has met an error, so the round would not
    // have tested a kill.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer ended on its own, status " << status;

    for (const Ack& a : acks) {
      // Numbers must follow on without a gap, which proves that none was lost on the way. Key and
      // value are then compared with the same plan worked out here.
      ASSERT_EQ(a.seq, next) << "acknowledgements out of order";
      const PlannedSet p = Plan(a.seq);
      ASSERT_EQ(a.key, static_cast<uint32_t>(p.key));
      ASSERT_EQ((Stored{a.isFloat != 0, a.bits}), p.value);
      model[p.key] = p.value;
      ++next;
    }
    // `next` may have reached the disk before the kill without being acknowledged.
    const PlannedSet inFlight = Plan(next);

    LogCapture capture;
    {
      PersistentSettings s(dir);
      const auto warnings = capture.Warnings();
      // A kill is an ordinary event for the store, not damage, so the next open must have nothing
      // to warn about.
      EXPECT_TRUE(warnings.empty()) << "after " << acks.size() << " acks: " << (warnings.empty() ? "" : warnings.front());
      for (int k = 0; k < kKillKeys; ++k) {
        const auto actual = Lookup(s, KillKey(k));
        const auto it = model.find(k);
        const std::optional<Stored> expected = it == model.end() ? std::nullopt : std::optional(it->second);
        if (actual == expected) continue;
        // The one permitted difference: the set after the last acknowledged one may have reached
        // the disk. If so the model takes it over, since a value once read back has to stay in
        // later rounds.
        if (k == inFlight.key && actual == inFlight.value) {
          model[k] = inFlight.value;
          continue;
        }
        ADD_FAILURE() << "key " << k << " holds " << Describe(actual) << ", acknowledged " << Describe(expected) << " ("
                      << acks.size() << " acks this round)";
      }
      // Together with the loop over all keys, the count rules out entries under names the writer
      // never used.
      EXPECT_EQ(s.Entries().size(), model.size());
    }
    ++next;  // never reuse the in-flight set: its value may already be on disk
    // After a failure the model no longer matches the store, so further rounds would only repeat
    // the same error.
    if (testing::Test::HasFailure()) break;
  }
  EXPECT_TRUE(DamagedCopies(dir).empty());
  // Guards against passing for lack of work, for instance when the writer dies at once in every
  // round.
  EXPECT_GT(next, 5000u) << "the writer barely ran";
}

TEST(PersistentSettingsKill, KilledWriterNeverLosesAnAcknowledgedSet) {
  TempFolder dir;
  // 36 rounds give each of the three option sets twelve turns, and six rounds have a target of
  // zero.
  KillWriterRounds(dir.path(), 36);
}

// At the last generation every compaction rewrites it in place: a kill anywhere in one still
// leaves every acknowledged set readable.
TEST(PersistentSettingsKill, KilledWriterAtTheLastGenerationNeverLosesAnAcknowledgedSet) {
  TempFolder dir;
  { PersistentSettings empty(dir.path()); }
  // Needs a store that exists but is closed, with its snapshot and log both in place, which the
  // block above leaves behind.
  Renumber(dir.path(), PersistentSettings::kMaxGeneration);
  KillWriterRounds(dir.path(), 36);
  EXPECT_EQ(GenerationOf(OnlyFileEndingIn(dir.path(), ".log")), PersistentSettings::kMaxGeneration);
}
#endif

// ---------------------------------------------------------------------------------------------
// ScrambledSettings

TEST(ScrambledSettings, RoundTripsAcrossReopenWithDefaultsAndTypes) {
  TempFolder dir;
  // A long key, to show that the scrambled form of a 600-byte name still fits in the store
  // beneath.
  const std::string longKey(600, 'L');
  {
    PersistentSettings store(dir.path());
    ScrambledSettings s(store, "wave-key");
    s.SetInt("Dinheiro", 123456);
    s.SetInt("PlayerLevel", -7);
    s.SetFloat("Volume", 0.75f);
    s.SetFloat("NegZero", -0.0f);
    s.SetFloat("Tiny", std::numeric_limits<float>::denorm_min());
    s.SetFloat("Inf", -std::numeric_limits<float>::infinity());
    s.SetInt("Switch", 1);
    s.SetFloat("Switch", 9.5f);
    s.SetInt(longKey, 600);
    s.SetInt("", 5);
    s.SetInt("IntMin", std::numeric_limits<int32_t>::min());
  }
  PersistentSettings store(dir.path());
  // The same scramble key as before: the names can be found again only with it.
  ScrambledSettings s(store, "wave-key");
  EXPECT_EQ(s.GetInt("Dinheiro"), 123456);
  EXPECT_EQ(s.GetInt("PlayerLevel", 99), -7);
  EXPECT_EQ(s.GetFloat("Volume"), 0.75f);
  // Compared by bits because -0.0f equals 0.0f as a float. The default of 1.0f would show up if
  // the key were missing.
  EXPECT_EQ(std::bit_cast<uint32_t>(s.GetFloat("NegZero", 1.0f)), std::bit_cast<uint32_t>(-0.0f));
  EXPECT_EQ(s.GetFloat("Tiny"), std::numeric_limits<float>::denorm_min());
  EXPECT_EQ(s.GetFloat("Inf"), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(s.GetFloat("Switch"), 9.5f);
  EXPECT_EQ(s.GetInt("Switch", -1), -1) << "a float key reads as a missing int";
  EXPECT_EQ(s.GetInt("Volume"), 0);
  EXPECT_EQ(s.GetInt(longKey), 600);
  EXPECT_EQ(s.GetInt(""), 5);
  EXPECT_EQ(s.GetInt("IntMin"), std::numeric_limits<int32_t>::min());

  struct Missing {
    std::string key;
  };
  // An absent key gives the caller's default, or zero if none is passed. The second name differs
  // from a stored one only in its first letter's case, and the third is 2000 bytes long and must
  // be an ordinary miss.
  for (const Missing& m : {Missing{"Nothing"}, Missing{"dinheiro"}, Missing{std::string(2000, 'z')}}) {
    EXPECT_FALSE(s.HasKey(m.key));
    EXPECT_EQ(s.GetInt(m.key), 0);
    EXPECT_EQ(s.GetInt(m.key, 17), 17);
    EXPECT_EQ(s.GetFloat(m.key), 0.0f);
    EXPECT_EQ(s.GetFloat(m.key, 2.5f), 2.5f);
  }
  EXPECT_TRUE(s.HasKey("Dinheiro"));
  EXPECT_TRUE(s.HasKey("Switch"));
  // The limit is inclusive and applies to the name before scrambling: one byte more throws, the
  // full length is accepted.
  EXPECT_THROW(s.SetInt(std::string(ScrambledSettings::kMaxKeyBytes + 1, 'q'), 1), std::invalid_argument);
  EXPECT_NO_THROW(s.SetInt(std::string(ScrambledSettings::kMaxKeyBytes, 'q'), 1));
}

TEST(ScrambledSettings, EntriesAreUnscrambledAndSorted) {
  TempFolder dir;
  PersistentSettings store(dir.path());
  ScrambledSettings s(store, "wave-key");
  s.SetInt("PointsToSpend", 3);
  s.SetFloat("MusicVolume", 0.5f);
  s.SetInt("Dinheiro", 100);
  s.SetInt("dinheiro", 200);
  s.SetInt("PlayerXP", 1);
  s.SetInt("PlayerXP", 2);
  // Not written through this layer: tools must not see them as garbage entries.
  store.SetInt("PlainKey", 1);
  store.SetInt("AAAAAAAAAAAA", 2);

  const auto entries = s.Entries();
  // Five names: PlayerXP was set twice but counts once, and the two keys put straight into the
  // store are left out.
  ASSERT_EQ(entries.size(), 5u);
  // The order is that of the readable names by byte value, so "dinheiro" comes after all the names
  // that begin with a capital.
  const std::vector<std::string> keys = {"Dinheiro", "MusicVolume", "PlayerXP", "PointsToSpend", "dinheiro"};
  for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(entries[i].key, keys[i]);
  EXPECT_FALSE(entries[0].isFloat);
  EXPECT_EQ(entries[0].intValue, 100);
  EXPECT_TRUE(entries[1].isFloat);
  EXPECT_EQ(entries[1].floatValue, 0.5f);
  EXPECT_EQ(entries[2].intValue, 2);
  EXPECT_EQ(entries[3].intValue, 3);
  EXPECT_EQ(entries[4].intValue, 200);
}

TEST(ScrambledSettings, FilesShowNoKeyNamesOrAmounts) {
  TempFolder dir;
  // Lays a value out lowest byte first, as it would appear if stored plainly: 123456 is 0x0001E240
  // and becomes 40 E2 01 00.
  const auto le = [](uint32_t v) { return Bytes{static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                                static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)}; };
  {
    PersistentSettings store(dir.path());
    ScrambledSettings s(store, "wave-key");
    s.SetInt("Dinheiro", 123456);
    s.SetInt("PlayerLevel", 77);
    s.SetInt("PointsToSpend", 4242);
    s.SetFloat("Volume", 0.75f);
  }
  {
    // And once more through a snapshot.
    PersistentSettings store(dir.path(), PersistentSettings::Options{.compactAfterLogBytes = 0, .compactLogToLiveRatio = 0});
    ScrambledSettings s(store, "wave-key");
    // This one set folds the store, so the values from the earlier log pass through a snapshot
    // before the bytes are searched.
    s.SetInt("Dinheiro", 654321);
    EXPECT_EQ(s.GetInt("PlayerLevel"), 77);
  }
  const Bytes all = AllFileBytes(dir.path());
  for (const char* text : {"Dinheiro", "dinheiro", "PlayerLevel", "PointsToSpend", "Volume", "123456", "654321", "4242"}) {
    EXPECT_FALSE(Contains(all, text)) << text;
  }
  // The level 77 is not searched for here; it is checked below against the entries of the raw
  // store.
  for (const uint32_t v : {123456u, 654321u, 4242u, std::bit_cast<uint32_t>(0.75f)}) {
    EXPECT_FALSE(ContainsBytes(all, le(v))) << v;
  }
  PersistentSettings store(dir.path());
  for (const auto& e : store.Entries()) {
    // The first letter is left out so that one search covers both spellings of the name.
    EXPECT_EQ(e.key.find("inheiro"), std::string::npos);
    EXPECT_NE(e.intValue, 77);
  }
}

TEST(ScrambledSettings, AnotherScrambleKeySeesNothing) {
  TempFolder dir;
  PersistentSettings store(dir.path());
  ScrambledSettings mine(store, "wave-key");
  // The two scramble keys differ in their last letter alone, and both layers share one store.
  ScrambledSettings theirs(store, "wave-kez");
  mine.SetInt("Dinheiro", 500);
  mine.SetFloat("Volume", 0.25f);

  EXPECT_TRUE(theirs.Entries().empty());
  EXPECT_FALSE(theirs.HasKey("Dinheiro"));
  EXPECT_EQ(theirs.GetInt("Dinheiro", -1), -1);
  EXPECT_EQ(theirs.GetFloat("Volume", -1.0f), -1.0f);

  // The same name under two scramble keys leads to two separate entries, so neither set replaces
  // the other's value.
  theirs.SetInt("Dinheiro", 9);
  EXPECT_EQ(mine.GetInt("Dinheiro"), 500);
  EXPECT_EQ(theirs.GetInt("Dinheiro"), 9);
  // An ASSERT, since the line after next reads element 0 and must not run on an empty list.
  ASSERT_EQ(mine.Entries().size(), 2u);
  ASSERT_EQ(theirs.Entries().size(), 1u);
  EXPECT_EQ(theirs.Entries()[0].key, "Dinheiro");
  // Two entries from `mine` and one from `theirs`: the store beneath holds all three, though each
  // layer shows just its own.
  EXPECT_EQ(store.Entries().size(), 3u);
}

}  // namespace
