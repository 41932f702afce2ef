#if defined(_WIN32)
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "platform/engine/os.h"

namespace engine::os {
namespace {

// The errno a POSIX call would have given for the system's last error.
int SetErrnoFromLastError() {
  switch (::GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: errno = ENOENT; break;
    case ERROR_ACCESS_DENIED: errno = EACCES; break;
    case ERROR_WRITE_PROTECT: errno = EROFS; break;
    // Another program holds the file open without sharing it (a virus scanner, an editor).
    case ERROR_SHARING_VIOLATION: errno = EBUSY; break;
    case ERROR_LOCK_VIOLATION: errno = EWOULDBLOCK; break;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: errno = EEXIST; break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: errno = ENOSPC; break;
    case ERROR_INVALID_NAME: errno = EINVAL; break;
    default: errno = EIO; break;
  }
  return -1;
}

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

// A descriptor of the C library for a handle of the system, so both systems share one type.
int DescriptorOf(HANDLE h, int flags) {
  if (h == INVALID_HANDLE_VALUE) return SetErrnoFromLastError();
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), flags);
  if (fd < 0) {
    ::CloseHandle(h);
    errno = EMFILE;
  }
  return fd;
}

}  // namespace

int OpenFile(const std::filesystem::path& path, OpenMode mode) {
  // Files the game writes may be renamed and removed while open, as on POSIX; the lock file may
  // not, so that it stays while the game runs.
  constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  DWORD access = GENERIC_READ | GENERIC_WRITE, share = kShareAll, disposition = OPEN_EXISTING;
  int flags = _O_RDWR;
  switch (mode) {
    case OpenMode::Read: access = GENERIC_READ, flags = _O_RDONLY; break;
    case OpenMode::Write: access = GENERIC_WRITE, flags = _O_WRONLY; break;
    case OpenMode::CreateTruncate: disposition = CREATE_ALWAYS; break;
    case OpenMode::Lock: disposition = OPEN_ALWAYS, share = FILE_SHARE_READ | FILE_SHARE_WRITE; break;
  }
  const HANDLE h = ::CreateFileW(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  const DWORD attributes = h == INVALID_HANDLE_VALUE ? ::GetFileAttributesW(path.c_str()) : 0;
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    // A folder under the file's name: POSIX's answer, not a refusal of access.
    errno = EISDIR;
    return -1;
  }
  return DescriptorOf(h, flags | _O_BINARY | _O_NOINHERIT);
}

int CloseFile(int fd) { return ::_close(fd); }

long long ReadFile(int fd, void* data, std::size_t n) {
  DWORD got = 0;
  const DWORD want = n > MAXDWORD ? MAXDWORD : static_cast<DWORD>(n);
  if (!::ReadFile(HandleOf(fd), data, want, &got, nullptr)) return SetErrnoFromLastError();
  return got;
}

long long WriteAt(int fd, const void* data, std::size_t n, std::uint64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD wrote = 0;
  const DWORD want = n > MAXDWORD ? MAXDWORD : static_cast<DWORD>(n);
  if (!::WriteFile(HandleOf(fd), data, want, &wrote, &at)) return SetErrnoFromLastError();
  return wrote;
}

int TruncateFile(int fd, std::uint64_t size) {
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
  if (!::SetFileInformationByHandle(HandleOf(fd), FileEndOfFileInfo, &end, sizeof end)) return SetErrnoFromLastError();
  return 0;
}

int SyncFile(int fd) { return ::FlushFileBuffers(HandleOf(fd)) ? 0 : SetErrnoFromLastError(); }

int SyncData(int fd) { return SyncFile(fd); }

bool IsRegularFile(int fd, std::uint64_t* size) {
  const HANDLE h = HandleOf(fd);
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileType(h) != FILE_TYPE_DISK || !::GetFileInformationByHandle(h, &info)) return false;
  if (size) *size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

int LockExclusive(int fd) {
  OVERLAPPED whole{};
  if (!::LockFileEx(HandleOf(fd), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole))
    return SetErrnoFromLastError();
  return 0;
}

// The folder open without sharing deletion: it can be neither removed nor renamed while the game
// runs. (The lock file, opened the same way, keeps a second process out.)
int LockFolder(const std::filesystem::path& dir) {
  const HANDLE h = ::CreateFileW(dir.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  return DescriptorOf(h, _O_RDONLY | _O_NOINHERIT);
}

// A folder cannot be flushed here; the renames are written through instead (RenameOver).
int SyncFolder(const std::filesystem::path&) { return 0; }

int RenameOver(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (!::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return SetErrnoFromLastError();
  return 0;
}

int RemoveFile(const std::filesystem::path& path) {
  return ::DeleteFileW(path.c_str()) ? 0 : SetErrnoFromLastError();
}

int HardLink(const std::filesystem::path& from, const std::filesystem::path& to) {
  return ::CreateHardLinkW(to.c_str(), from.c_str(), nullptr) ? 0 : SetErrnoFromLastError();
}

bool EntryExists(const std::filesystem::path& path) {
  if (::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
  SetErrnoFromLastError();
  return false;
}

bool FolderWritable(const std::filesystem::path& dir) {
  constexpr int kWrite = 2;  // _waccess's mode for writing
  return ::_waccess(dir.c_str(), kWrite) == 0;
}

std::filesystem::path MakeFreshFolder(const std::filesystem::path& under, const std::string& prefix) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::mt19937 pick(seed());
  std::uniform_int_distribution<int> letter(0, static_cast<int>(sizeof kLetters) - 2);
  constexpr int kTries = 100;
  for (int t = 0; t < kTries; ++t) {
    std::string name = prefix;
    for (int i = 0; i < 6; ++i) name += kLetters[letter(pick)];
    const std::filesystem::path path = under / name;
    if (::CreateDirectoryW(path.c_str(), nullptr)) return path;
    if (::GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  SetErrnoFromLastError();
  return {};
}

std::vector<std::string> CommandLineArguments(int, char**) {
  int n = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &n);
  std::vector<std::string> args;
  for (int i = 0; wide && i < n; ++i) {
    args.push_back(Utf8Text(wide[i]));
  }
  ::LocalFree(wide);
  return args;
}

std::filesystem::path ExecutableFolder() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (n == 0) return {};
    if (n < name.size()) {
      name.resize(n);
      return std::filesystem::path(name).parent_path();
    }
    name.resize(name.size() * 2);
  }
}

// A windowed program started from a console has no standard handles unless they were redirected;
// it borrows the console it was started from, so --version, --help and the bot's lines show.
void UseParentTerminal() {
  const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (out != nullptr && out != INVALID_HANDLE_VALUE) return;
  if (!::AttachConsole(ATTACH_PARENT_PROCESS)) return;
  FILE* ignored = nullptr;
  ::freopen_s(&ignored, "CONOUT$", "w", stdout);
  ::freopen_s(&ignored, "CONOUT$", "w", stderr);
}

std::string UserLanguage() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  if (::GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) == 0) return {};
  std::string code;
  for (const wchar_t* c = name; (*c >= L'a' && *c <= L'z') || (*c >= L'A' && *c <= L'Z'); ++c)
    code += static_cast<char>(*c >= L'A' && *c <= L'Z' ? *c - L'A' + L'a' : *c);
  return code;
}

std::filesystem::path UserDataFolder() {
  if (const wchar_t* a = ::_wgetenv(L"APPDATA"); a && *a) return a;
  return {};
}

}  // namespace engine::os
#endif
