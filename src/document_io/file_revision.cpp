/*
 * Turns file content and metadata into a revision, and revisions and read results into JSON.
 * Content is hashed with SHA-256 either in one call or piece by piece, and both ways end in the
 * same hex conversion, so their digests can be compared as plain strings. Modification times are
 * reduced to whole milliseconds and travel with the revision, but take no part in the content
 * comparison.
 */
#include "document_io/file_revision.hpp"

#include <openssl/evp.h>

#include <limits>
#include <new>

#include "document_io/detail/json_fields.hpp"

namespace tessmarch::document_io {

using nlohmann::json;

bool same_revision(const FileRevision& a, const FileRevision& b) { return a.size == b.size && a.hash == b.hash; }

void to_json(nlohmann::ordered_json& j, const FileRevision& revision) {
  j = nlohmann::ordered_json::object();
  j["mtimeMs"] = revision.mtime_ms ? nlohmann::ordered_json(*revision.mtime_ms) : nlohmann::ordered_json(nullptr);
  j["size"] = revision.size;
  j["hash"] = revision.hash;
}

void from_json(const json& j, FileRevision& revision) {
  if (!j.is_object()) detail::refuse_type(j, "struct FileRevision");
  FileRevision out;
  out.mtime_ms = detail::optional_unsigned_field(j, "mtimeMs");
  out.size = detail::unsigned_field(j, "size");
  out.hash = detail::string_field(j, "hash");
  // Assigned only once all three fields have been read, so a throw on a missing or wrong field
  // leaves the caller's revision as it was.
  revision = std::move(out);
}

namespace {

std::string hex_of(const unsigned char* digest, unsigned int length) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    // High half first: the byte 0xa7 gives "a", then "7".
    out.push_back(kHex[digest[i] >> 4]);
    out.push_back(kHex[digest[i] & 0x0f]);
  }
  return out;
}

}  // namespace

std::string sha256_hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // EVP_Digest only fails on allocation failure, which ends the program anyway.
  [[maybe_unused]] int done = EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
  return hex_of(digest, length);
}

struct Sha256::Context {
  EVP_MD_CTX* md = EVP_MD_CTX_new();
};

Sha256::Sha256() : context_(new Context) {
  if (!context_->md) throw std::bad_alloc();
  EVP_DigestInit_ex(context_->md, EVP_sha256(), nullptr);
}

Sha256::~Sha256() {
  EVP_MD_CTX_free(context_->md);
  delete context_;
}

void Sha256::update(std::string_view bytes) { EVP_DigestUpdate(context_->md, bytes.data(), bytes.size()); }

// Finalises the context and does not initialise it again, so neither update nor a second
// hex_digest may follow.
std::string Sha256::hex_digest() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(context_->md, digest, &length);
  return hex_of(digest, length);
}

std::optional<std::uint64_t> mtime_ms_of(std::int64_t seconds, std::int64_t nanoseconds) {
  // Anything that would turn into a huge number when cast to unsigned is refused here, before the
  // casts below.
  if (seconds < 0 || nanoseconds < 0 || nanoseconds >= 1'000'000'000) return std::nullopt;
  constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
  auto s = static_cast<std::uint64_t>(seconds);
  auto ms = static_cast<std::uint64_t>(nanoseconds / 1'000'000);
  // Tested by division, because s * 1000 + ms could itself wrap. For 2 s and 345,678,901 ns, ms is
  // 345 and the result is 2345.
  if (s > (kMax - ms) / 1000) return kMax;
  return s * 1000 + ms;
}

Result<FileRevision> compute_revision(const std::filesystem::path& path, std::string_view content,
                                      files::FileSystem& fs) {
  auto st = fs.stat(path, files::Follow::kLinks);
  if (!st) return files::to_error(st.error());
  return FileRevision{mtime_ms_of(st->mtime_seconds, st->mtime_nanoseconds), st->size, sha256_hex(content)};
}

Result<FileRevision> revision_of_written_content(const std::filesystem::path& path, std::string_view content,
                                                 files::FileSystem& fs) {
  auto st = fs.stat(path, files::Follow::kLinks);
  if (!st) return files::to_error(st.error());
  // Only the time comes from the stat: if 10 bytes were saved and the file already holds 12, the
  // size recorded is still 10.
  return FileRevision{mtime_ms_of(st->mtime_seconds, st->mtime_nanoseconds), content.size(), sha256_hex(content)};
}

void to_json(nlohmann::ordered_json& j, const FileContent& value) {
  j = nlohmann::ordered_json::object();
  j["content"] = value.content;
  j["revision"] = value.revision;
}

void to_json(nlohmann::ordered_json& j, const FileSnapshot& value) {
  j = nlohmann::ordered_json::object();
  j["handle"] = value.handle;
  j["content"] = value.content;
  j["revision"] = value.revision;
}

}  // namespace tessmarch::document_io
