#include "asset_protocol/load_media.hpp"

#include <unistd.h>

#include <algorithm>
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

// Reads from `offset` until `limit` bytes or the end of the file. The buffer
// starts one byte past `expected`, so a file of the expected size ends without
// regrowing, and a read that stops short there is taken as the end without asking
// once more: only a file that grew since its size was read fills the extra byte.
files::IoResult<Bytes> read_up_to(files::FileSystem& fs, int fd, std::uint64_t offset, std::uint64_t limit,
                                  std::uint64_t expected) {
  Bytes bytes(static_cast<std::size_t>(std::min(limit, expected + 1)));
  std::size_t got = 0;
  for (;;) {
    if (got == bytes.size()) {
      if (got >= limit) break;
      bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(limit, std::max<std::size_t>(got * 2, 4096))));
    }
    std::span<char> free(reinterpret_cast<char*>(bytes.data()) + got, bytes.size() - got);
    auto n = fs.read_at(fd, free, offset + got);
    if (!n) return n.error();
    if (*n == 0) break;
    got += *n;
    if (got == expected && *n < free.size()) break;
  }
  bytes.resize(got);
  return bytes;
}

files::IoResult<Bytes> read_range(files::FileSystem& fs, int fd, const ByteRange& range) {
  auto bytes = read_up_to(fs, fd, range.first, range.length, range.length);
  if (bytes && bytes->size() < range.length) return files::IoError{EIO, kShrankWhileRead};
  return bytes;
}

// The bytes a type is told from: the start of the file, as far as it goes.
std::uint64_t sniff_length(std::uint64_t size) { return std::min<std::uint64_t>(size, kSniffBytes); }

// The first range that holds the whole sniffed start, whose own bytes then name the
// type; ranges.size() when none does.
std::size_t range_holding_the_start(const std::vector<ByteRange>& ranges, std::uint64_t size) {
  auto holds = [&](const ByteRange& r) { return r.first == 0 && r.length >= sniff_length(size); };
  return static_cast<std::size_t>(std::find_if(ranges.begin(), ranges.end(), holds) - ranges.begin());
}

std::string type_of(const Bytes& start, std::string_view path) {
  const auto head = std::span<const std::uint8_t>(start).first(std::min(start.size(), kSniffBytes));
  return std::string(media_type_for(head, path));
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

// An open file being answered for, with its size read once so that every part of
// the reply agrees on it.
struct OpenFile {
  files::FileSystem& fs;
  int fd;
  std::uint64_t size;
  std::string_view origin;
  const std::string& path;

  shell::UriResponse failure(const files::IoError& error) const { return asset_protocol::failure(origin, path, error); }
  files::IoResult<Bytes> start() const { return read_up_to(fs, fd, 0, sniff_length(size), sniff_length(size)); }
  files::IoResult<Bytes> range(const ByteRange& range) const { return read_range(fs, fd, range); }
};

shell::UriResponse success(std::string_view origin, const std::string& media_type) {
  auto reply = media_response(origin, 200);
  // The revision in the URL changes with the file, so a success needs no directive.
  reply.headers.erase("cache-control");
  reply.headers["content-type"] = media_type;
  reply.headers["accept-ranges"] = "bytes";
  // pdf.js learns from these whether it may ask for ranges; a cross-origin reader
  // sees only the headers listed here.
  reply.headers["access-control-expose-headers"] = "content-range, accept-ranges, content-length";
  return reply;
}

shell::UriResponse head_reply(const OpenFile& file) {
  auto start = file.start();
  if (!start) return file.failure(start.error());
  auto reply = success(file.origin, type_of(*start, file.path));
  reply.headers["content-length"] = std::to_string(file.size);
  return reply;
}

// Read once and sniffed from its own start.
shell::UriResponse whole_file_reply(const OpenFile& file) {
  if (file.size > kMaxWholeFileBytes) return media_response(file.origin, 413);
  // One byte past the limit tells a file that grew since its size was read.
  auto whole = read_up_to(file.fs, file.fd, 0, kMaxWholeFileBytes + 1, file.size);
  if (!whole) return file.failure(whole.error());
  if (whole->size() > kMaxWholeFileBytes) return media_response(file.origin, 413);
  auto reply = success(file.origin, type_of(*whole, file.path));
  reply.body = std::move(*whole);
  reply.headers["content-length"] = std::to_string(reply.body.size());
  return reply;
}

shell::UriResponse ranges_reply(const OpenFile& file, std::string_view header) {
  auto ranges = satisfiable_ranges(header, file.size);
  if (!ranges) return range_not_satisfiable_response(file.origin, file.size);

  // A range over the whole start is read first and names the type; otherwise the
  // start is read for the type alone.
  const auto holding = range_holding_the_start(*ranges, file.size);
  Bytes held;
  if (holding < ranges->size()) {
    auto bytes = file.range((*ranges)[holding]);
    if (!bytes) return file.failure(bytes.error());
    held = std::move(*bytes);
  } else {
    auto start = file.start();
    if (!start) return file.failure(start.error());
    held = std::move(*start);
  }
  const auto media_type = type_of(held, file.path);
  auto bytes_of = [&](std::size_t i) -> files::IoResult<Bytes> {
    if (i == holding) return std::move(held);
    return file.range((*ranges)[i]);
  };

  auto reply = success(file.origin, media_type);
  reply.status = 206;
  if (ranges->size() == 1) {
    auto bytes = bytes_of(0);
    if (!bytes) return file.failure(bytes.error());
    reply.headers["content-range"] = content_range(ranges->front(), file.size);
    reply.body = std::move(*bytes);
    return reply;
  }
  const auto boundary = multipart_boundary();
  reply.headers["content-type"] = "multipart/byteranges; boundary=" + boundary;
  for (std::size_t i = 0; i < ranges->size(); ++i) {
    auto bytes = bytes_of(i);
    if (!bytes) return file.failure(bytes.error());
    append(reply.body, fmt::format("--{}\r\nContent-Type: {}\r\nContent-Range: {}\r\n\r\n", boundary, media_type,
                                   content_range((*ranges)[i], file.size)));
    reply.body.insert(reply.body.end(), bytes->begin(), bytes->end());
    append(reply.body, "\r\n");
  }
  append(reply.body, fmt::format("--{}--\r\n", boundary));
  return reply;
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
  auto opened = fs.stat_fd(*fd);
  if (!opened) return failure(origin, path, opened.error());
  const OpenFile file{fs, *fd, opened->size, origin, path};

  if (request.method == "HEAD") return head_reply(file);
  const auto range_header = request.headers.find("range");
  if (range_header == request.headers.end()) return whole_file_reply(file);
  return ranges_reply(file, range_header->second);
}

}  // namespace tessmarch::asset_protocol
