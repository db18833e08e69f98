/*
 * Names a file's media type by comparing its first bytes with a table of signatures, and falls
 * back to a table of extensions when no signature fits. Both tables are constant and scanned from
 * the top, the first match winning, so the order of the signatures is part of the logic. The
 * returned views point at string literals and stay valid for the whole run.
 */
#include "asset_protocol/media_types.hpp"

#include <string_view>

namespace tessmarch::asset_protocol {

namespace {

// A signature: bytes at an offset, '?' in `mask` marking bytes that may be anything.
struct Signature {
  std::size_t offset;
  // The table writes these with the sv suffix, which counts embedded NUL bytes. A plain literal
  // would stop at the first one, cutting "MM\0*" down to "MM".
  std::string_view bytes;
  // If given, it must be as long as `bytes`, since matches() reads both with the same index.
  std::string_view mask;  // empty: every byte must match
  std::string_view type;
};

using namespace std::string_view_literals;

// Longer and more specific signatures first: RIFF and ftyp containers are told
// apart by the bytes after their common prefix.
constexpr Signature kSignatures[] = {
    {0, "\x89PNG\r\n\x1a\n"sv, ""sv, "image/png"},
    {0, "\xff\xd8\xff"sv, ""sv, "image/jpeg"},
    {0, "GIF87a"sv, ""sv, "image/gif"},
    {0, "GIF89a"sv, ""sv, "image/gif"},
    {0, "RIFF????WEBP"sv, "xxxx????xxxx"sv, "image/webp"},
    {0, "RIFF????WAVE"sv, "xxxx????xxxx"sv, "audio/wav"},
    {0, "RIFF????AVI "sv, "xxxx????xxxx"sv, "video/x-msvideo"},
    {4, "ftypavif"sv, ""sv, "image/avif"},
    {4, "ftypavis"sv, ""sv, "image/avif"},
    {4, "ftypheic"sv, ""sv, "image/heic"},
    {4, "ftypheix"sv, ""sv, "image/heic"},
    {4, "ftypmif1"sv, ""sv, "image/heif"},
    {4, "ftypM4A "sv, ""sv, "audio/mp4"},
    {4, "ftypqt  "sv, ""sv, "video/quicktime"},
    {4, "ftyp"sv, ""sv, "video/mp4"},
    {0, "BM"sv, ""sv, "image/bmp"},
    {0, "II*\0"sv, ""sv, "image/tiff"},
    {0, "MM\0*"sv, ""sv, "image/tiff"},
    {0, "\0\0\1\0"sv, ""sv, "image/vnd.microsoft.icon"},
    {0, "%PDF-"sv, ""sv, "application/pdf"},
    {0, "ID3"sv, ""sv, "audio/mpeg"},
    {0, "\xff\xfb"sv, ""sv, "audio/mpeg"},
    {0, "\xff\xf3"sv, ""sv, "audio/mpeg"},
    {0, "\xff\xf2"sv, ""sv, "audio/mpeg"},
    {0, "\xff\xfd"sv, ""sv, "audio/mpeg"},
    {0, "\xff\xf1"sv, ""sv, "audio/aac"},
    {0, "\xff\xf9"sv, ""sv, "audio/aac"},
    {0, "OggS"sv, ""sv, "audio/ogg"},
    {0, "fLaC"sv, ""sv, "audio/flac"},
    {0, "FORM????AIFF"sv, "xxxx????xxxx"sv, "audio/aiff"},
    {0, "MThd"sv, ""sv, "audio/midi"},
    {0, "\x1a\x45\xdf\xa3"sv, ""sv, "video/webm"},
    {0, "PK\3\4"sv, ""sv, "application/zip"},
    {0, "\x1f\x8b"sv, ""sv, "application/gzip"},
    {0, "7z\xbc\xaf\x27\x1c"sv, ""sv, "application/x-7z-compressed"},
    {0, "Rar!\x1a\x07"sv, ""sv, "application/vnd.rar"},
    {0, "wOFF"sv, ""sv, "font/woff"},
    {0, "wOF2"sv, ""sv, "font/woff2"},
    {0, "\0\1\0\0\0"sv, ""sv, "font/ttf"},
    {0, "OTTO"sv, ""sv, "font/otf"},
};

bool matches(const Signature& s, std::span<const std::uint8_t> head) {
  // A head too short for the whole signature is no match, which also keeps the reads below in
  // bounds: "ftypavif" at offset 4 needs 12 bytes.
  if (head.size() < s.offset + s.bytes.size()) return false;
  for (std::size_t i = 0; i < s.bytes.size(); ++i) {
    // Skips the four bytes after "RIFF" or "FORM", which hold a chunk size and differ from file to
    // file.
    if (!s.mask.empty() && s.mask[i] == '?') continue;
    if (head[s.offset + i] != static_cast<std::uint8_t>(s.bytes[i])) return false;
  }
  return true;
}

struct Extension {
  std::string_view extension;
  std::string_view type;
};

constexpr Extension kExtensions[] = {
    {"bin", "application/octet-stream"},
    {"css", "text/css"},
    {"less", "text/css"},
    {"sass", "text/css"},
    {"styl", "text/css"},
    {"csv", "text/csv"},
    {"html", "text/html"},
    {"ico", "image/vnd.microsoft.icon"},
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"json", "application/json"},
    {"jsonld", "application/ld+json"},
    {"mp4", "video/mp4"},
    {"rtf", "application/rtf"},
    {"svg", "image/svg+xml"},
    {"txt", "text/plain"},
};

constexpr std::string_view kUnknownType = "application/octet-stream";

}  // namespace

std::string_view sniffed_media_type(std::span<const std::uint8_t> head) {
  // A general entry has to stay below its special cases: "ftypavif" also matches the bare "ftyp"
  // entry, and would be reported as video/mp4 if that came first.
  for (const auto& signature : kSignatures)
    if (matches(signature, head)) return signature.type;
  return {};
}

std::string_view media_type_for(std::span<const std::uint8_t> head, std::string_view path) {
  // SVG is text without a signature in the table, so its name decides; the lookup below then finds
  // "svg".
  if (!path.ends_with(".svg")) {
    auto sniffed = sniffed_media_type(head);
    if (!sniffed.empty() && sniffed != "text/plain") return sniffed;
  }
  // The last dot of the whole path counts, not of the file name alone. "/a.b/file" yields
  // "b/file", which no entry equals, so the type is the unknown one; a path without a dot is
  // compared whole.
  auto dot = path.rfind('.');
  auto extension = dot == std::string_view::npos ? path : path.substr(dot + 1);
  for (const auto& entry : kExtensions)
    if (entry.extension == extension) return entry.type;
  return kUnknownType;
}

}  // namespace tessmarch::asset_protocol
