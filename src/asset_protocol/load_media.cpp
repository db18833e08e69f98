#include "asset_protocol/load_media.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "asset_protocol/byte_ranges.hpp"
#include "asset_protocol/media_response.hpp"
#include "asset_protocol/media_types.hpp"
#include "asset_protocol/request_path.hpp"
#include "asset_protocol/scope_check.hpp"
#include "platform/logging/logging.hpp"

namespace tessmarch::asset_protocol {

namespace {

// Read into without being cleared first.
using Bytes = shell::UriBody;

constexpr char kShrankWhileRead[] = "the file became shorter while it was read";

// Reads until `limit` bytes or the end of the file. The buffer starts one byte
// past `expected`, so a file of the expected size ends without regrowing, and a
// read that stops short there is taken as the end without asking once more: only
// a file that grew since its size was read fills the extra byte.
files::IoResult<Bytes> read_up_to(files::FileSystem& fs, int fd, std::uint64_t limit, std::uint64_t expected) {
  Bytes bytes(static_cast<std::size_t>(std::min(limit, expected + 1)));
  std::size_t got = 0;
  for (;;) {
    if (got == bytes.size()) {
      if (got >= limit) break;
      bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(limit, std::max<std::size_t>(got * 2, 4096))));
    }
    std::span<char> free(reinterpret_cast<char*>(bytes.data()) + got, bytes.size() - got);
    auto n = fs.read(fd, free);
    if (!n) return n.error();
    if (*n == 0) break;
    got += *n;
    if (got == expected && *n < free.size()) break;
  }
  bytes.resize(got);
  return bytes;
}

// The file system behind the seam hands out real descriptors; it has no seek or
// fstat of its own, so those are taken on the descriptor directly.
files::IoResult<void> seek_to(int fd, std::uint64_t offset) {
  if (::lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0) return files::io_error(errno);
  return {};
}

files::IoResult<std::uint64_t> size_of_open(int fd) {
  struct ::stat st {};
  if (::fstat(fd, &st) != 0) return files::io_error(errno);
  return static_cast<std::uint64_t>(st.st_size);
}

files::IoResult<Bytes> read_range(files::FileSystem& fs, int fd, const ByteRange& range) {
  if (auto sought = seek_to(fd, range.first); !sought) return sought.error();
  auto bytes = read_up_to(fs, fd, range.length, range.length);
  if (bytes && bytes->size() < range.length) return files::IoError{EIO, kShrankWhileRead};
  return bytes;
}

int status_for(const files::IoError& error) {
  switch (error.code) {
    case ENOENT:
    case ENOTDIR:
      return 404;
    case EACCES:
    case EPERM:
      return 403;
    default:
      return 500;
  }
}

shell::UriResponse failure(std::string_view origin, const std::string& path, const files::IoError& error) {
  logging::logger(kLogTarget)->warn("Could not load media {}: {}", path, error.message);
  return media_response(origin, status_for(error));
}

void append(Bytes& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

std::string content_range(const ByteRange& range, std::uint64_t size) {
  return fmt::format("bytes {}-{}/{}", range.first, range.last(), size);
}

std::string multipart_boundary() {
  auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count();
  return fmt::format("tessmarch-{}-{}", ::getpid(), nanos < 0 ? 0 : nanos);
}

}  // namespace

shell::UriResponse load_media_response(const shell::UriRequest& request, std::string_view origin,
                                       const shell::AccessScope& scope, files::FileSystem& fs) {
  if (request.method != "GET" && request.method != "HEAD") {
    auto refused = media_response(origin, 405);
    refused.headers["allow"] = "GET, HEAD";
    return refused;
  }

  auto requested = requested_file_path(request.uri);
  if (auto* refusal = std::get_if<PathRefusal>(&requested)) return media_response(origin, refusal->status);
  const auto& path = std::get<std::string>(requested);

  std::optional<files::FileStat> walked;
  auto in_scope = resolve_in_scope(scope, path, fs, &walked);
  if (std::holds_alternative<OutOfScope>(in_scope)) return media_response(origin, 403);
  if (auto* error = std::get_if<files::IoError>(&in_scope)) return failure(origin, path, *error);
  const auto& target = std::get<std::filesystem::path>(in_scope);

  // Opening a pipe or device could block: the kind is known before the open.
  if (!walked) {
    auto metadata = fs.stat(target, files::Follow::kLinks);
    if (!metadata) return failure(origin, path, metadata.error());
    walked = *metadata;
  }
  if (walked->kind != files::FileKind::kRegular) return media_response(origin, 403);

  auto fd = fs.open(target, files::OpenMode{});
  if (!fd) return failure(origin, path, fd.error());
  files::FdGuard guard(fs, *fd);
  auto size = size_of_open(*fd);
  if (!size) return failure(origin, path, size.error());

  const auto range_header = request.headers.find("range");
  const bool whole_file = request.method == "GET" && range_header == request.headers.end();
  if (whole_file && *size > kMaxWholeFileBytes) return media_response(origin, 413);

  // A whole file is read once and sniffed from its start; otherwise only the start
  // is read here.
  Bytes head;
  if (whole_file) {
    // One byte past the limit tells a file that grew since its size was read.
    auto whole = read_up_to(fs, *fd, kMaxWholeFileBytes + 1, *size);
    if (!whole) return failure(origin, path, whole.error());
    if (whole->size() > kMaxWholeFileBytes) return media_response(origin, 413);
    head = std::move(*whole);
  } else {
    const auto head_bytes = std::min<std::uint64_t>(*size, kSniffBytes);
    auto start = read_up_to(fs, *fd, head_bytes, head_bytes);
    if (!start) return failure(origin, path, start.error());
    head = std::move(*start);
  }
  const std::string media_type(
      media_type_for(std::span<const std::uint8_t>(head).first(std::min(head.size(), kSniffBytes)), path));

  auto reply = media_response(origin, 200);
  // The revision in the URL changes with the file, so a success needs no directive.
  reply.headers.erase("cache-control");
  reply.headers["content-type"] = media_type;
  reply.headers["accept-ranges"] = "bytes";
  // pdf.js learns from these whether it may ask for ranges; a cross-origin reader
  // sees only the headers listed here.
  reply.headers["access-control-expose-headers"] = "content-range, accept-ranges, content-length";

  if (request.method == "HEAD") {
    reply.headers["content-length"] = std::to_string(*size);
    return reply;
  }

  if (!whole_file) {
    auto ranges = satisfiable_ranges(range_header->second, *size);
    if (!ranges) return range_not_satisfiable_response(origin, *size);
    reply.status = 206;
    if (ranges->size() == 1) {
      auto bytes = read_range(fs, *fd, ranges->front());
      if (!bytes) return failure(origin, path, bytes.error());
      reply.headers["content-range"] = content_range(ranges->front(), *size);
      reply.body = std::move(*bytes);
      return reply;
    }
    const auto boundary = multipart_boundary();
    reply.headers["content-type"] = "multipart/byteranges; boundary=" + boundary;
    for (const auto& range : *ranges) {
      auto bytes = read_range(fs, *fd, range);
      if (!bytes) return failure(origin, path, bytes.error());
      append(reply.body, fmt::format("--{}\r\nContent-Type: {}\r\nContent-Range: {}\r\n\r\n", boundary, media_type,
                                     content_range(range, *size)));
      reply.body.insert(reply.body.end(), bytes->begin(), bytes->end());
      append(reply.body, "\r\n");
    }
    append(reply.body, fmt::format("--{}--\r\n", boundary));
    return reply;
  }

  reply.body = std::move(head);
  reply.headers["content-length"] = std::to_string(reply.body.size());
  return reply;
}

}  // namespace tessmarch::asset_protocol
