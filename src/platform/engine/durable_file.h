#pragma once
// Files in the profile folder that must survive a kill or a power cut: written whole, flushed to
// the device, and a damaged one kept aside for the player before anything replaces it.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

[[noreturn]] void ThrowErrno(const std::string& what, int err);
// Writes all of `data` at `offset`; returns 0 or an errno value.
int WriteAllAt(int fd, const unsigned char* data, std::size_t n, std::uint64_t offset);
void SyncDirectory(const std::filesystem::path& dir);
// Creates `path` afresh with `data`, flushed to the device; returns the open descriptor.
int WriteDurableFile(const std::filesystem::path& path, const std::vector<unsigned char>& data);
// Replaces `path` with `data`: a temporary beside it, flushed, renamed over it, the folder synced.
// Throws std::system_error when the disk refuses; the old file is then untouched.
void ReplaceFileDurably(const std::filesystem::path& path, const std::vector<unsigned char>& data);
// Links (or copies) a damaged file to an unused "<name>.damaged-<unix time>[-n]" beside it.
std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& path);
// Renames `path` itself (a link that leads nowhere, say) to such a name.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path);

}  // namespace engine
