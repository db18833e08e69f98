// The identity of a file's content (SHA-256, size, modification time) and the
// read results that carry it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "document_io/document_handle.hpp"
#include "platform/files/file_system.hpp"
#include "platform/result.hpp"

namespace tessmarch::document_io {

inline constexpr char kComputeRevisionFailed[] = "compute_revision failed for {}: {}";
inline constexpr char kWriteFileContentFailed[] = "write_file_content failed for {}: {}";
inline constexpr char kReadFileContentFailed[] = "read_file_content failed for {}: {}";

struct FileRevision {
  std::optional<std::uint64_t> mtime_ms;
  std::uint64_t size = 0;
  std::string hash;  // 64 lower-case hexadecimal digits
  friend bool operator==(const FileRevision&, const FileRevision&) = default;
};

// Same content: equal size and equal hash; the modification time never counts.
bool same_revision(const FileRevision& a, const FileRevision& b);

// Keys `mtimeMs` (null when absent), `size`, `hash`.
void to_json(nlohmann::ordered_json& j, const FileRevision& revision);
// Throws std::invalid_argument with "missing field `{}`" or "invalid type: ...".
void from_json(const nlohmann::json& j, FileRevision& revision);

std::string sha256_hex(std::string_view bytes);

// SHA-256 fed piece by piece, so a read can hash each piece while it is still in
// the cache.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;
  void update(std::string_view bytes);
  // 64 lower-case hexadecimal digits; the hash is finished by this.
  std::string hex_digest();

 private:
  struct Context;
  Context* context_;
};

// Milliseconds since 1970 of a file time; nullopt before 1970, capped at u64 max.
std::optional<std::uint64_t> mtime_ms_of(std::int64_t seconds, std::int64_t nanoseconds);

// The revision of `content`, just read from or written to `path`: size and time
// from the file's metadata (links followed), hash of `content`. Answers the
// operating system's error text when the file cannot be examined.
Result<FileRevision> compute_revision(const std::filesystem::path& path, std::string_view content,
                                      files::FileSystem& fs = files::real_file_system());

// The revision of what a save wrote: size and hash of `content` itself, time from
// the file. A change another program makes after the write then shows as a
// conflict at the next save instead of being taken for the saved content.
Result<FileRevision> revision_of_written_content(const std::filesystem::path& path, std::string_view content,
                                                 files::FileSystem& fs = files::real_file_system());

// A document read: its text and revision. Keys `content`, `revision`.
struct FileContent {
  std::string content;
  FileRevision revision;
};
void to_json(nlohmann::ordered_json& j, const FileContent& value);

// A new document made by a copy: its handle, text and revision. Keys `handle`,
// `content`, `revision`.
struct FileSnapshot {
  DocumentHandle handle;
  std::string content;
  FileRevision revision;
};
void to_json(nlohmann::ordered_json& j, const FileSnapshot& value);

}  // namespace tessmarch::document_io
