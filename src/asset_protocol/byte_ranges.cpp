/*
 * Turns a range header into the pieces of a file to send, all or nothing: one bad specification
 * refuses the whole header. Specifications are first read into half-open spans cut to the file's
 * end, and only when all have passed are they shortened to the size limit.
 */
#include "asset_protocol/byte_ranges.hpp"

#include <algorithm>
#include <limits>

#include "asset_protocol/media_response.hpp"

namespace tessmarch::asset_protocol {

namespace {

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::optional<std::uint64_t> decimal(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    auto digit = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, because unsigned overflow would wrap silently to a small, wrong
    // offset.
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// One specification as [first, end) of the file, or nullopt when it is malformed
// or cannot be satisfied.
struct Span {
  // `end` is exclusive, so the length is simply end - first.
  std::uint64_t first;
  std::uint64_t end;
};
enum class SpecVerdict { kSpan, kMalformed, kUnsatisfiable };

SpecVerdict read_spec(std::string_view spec, std::uint64_t size, Span& out) {
  auto dash = spec.find('-');
  if (dash == std::string_view::npos) return SpecVerdict::kMalformed;
  auto left = spec.substr(0, dash);
  auto right = spec.substr(dash + 1);
  if (left.empty()) {
    auto suffix = decimal(right);
    if (!suffix) return SpecVerdict::kMalformed;
    if (*suffix == 0) return SpecVerdict::kUnsatisfiable;
    // For a file of 100 bytes, "-30" gives [70, 100) and "-500" the whole file, since the suffix
    // is cut to the size before subtracting.
    out = {size - std::min(*suffix, size), size};
    return SpecVerdict::kSpan;
  }
  auto first = decimal(left);
  if (!first) return SpecVerdict::kMalformed;
  std::uint64_t end = size;
  if (!right.empty()) {
    auto last = decimal(right);
    if (!last || *last < *first) return SpecVerdict::kMalformed;
    // The header's last byte is inclusive, hence the + 1; lowering the largest value by one first
    // keeps it from wrapping to 0. With 100 bytes, "90-200" ends at 201 and is then cut to 100.
    end = std::min(*last, std::numeric_limits<std::uint64_t>::max() - 1) + 1;
    end = std::min(end, size);
  }
  if (*first >= size) return SpecVerdict::kUnsatisfiable;
  out = {*first, end};
  return SpecVerdict::kSpan;
}

}  // namespace

std::optional<std::vector<ByteRange>> satisfiable_ranges(std::string_view header, std::uint64_t size) {
  if (!is_valid_header_value(header)) return std::nullopt;
  constexpr std::string_view kUnit = "bytes=";
  if (!header.starts_with(kUnit)) return std::nullopt;
  header.remove_prefix(kUnit.size());

  std::vector<Span> spans;
  bool unsatisfiable = false;
  for (;;) {
    auto comma = header.find(',');
    // Without a comma this takes all that is left. An empty item, as in "0-1,,2-3", has no dash
    // and is malformed.
    auto spec = trim(header.substr(0, comma));
    Span span{};
    switch (read_spec(spec, size, span)) {
      case SpecVerdict::kMalformed:
        return std::nullopt;
      case SpecVerdict::kUnsatisfiable:
        unsatisfiable = true;
        break;
      case SpecVerdict::kSpan:
        spans.push_back(span);
        break;
    }
    // Counted as they are read, so a header of thousands of ranges is refused early.
    if (spans.size() > kMaxRangesPerRequest) return std::nullopt;
    if (comma == std::string_view::npos) break;
    header.remove_prefix(comma + 1);
  }
  // The size is tested as well because a suffix on an empty file gives the span [0, 0) rather than
  // an unsatisfiable verdict.
  if (unsatisfiable || spans.empty() || size == 0) return std::nullopt;

  std::vector<ByteRange> ranges;
  for (const auto& span : spans) {
    // The start stays and only the end moves: "0-" on a file of 3,000,000 bytes yields 1,048,576
    // bytes.
    auto length = std::min(span.end - span.first, kMaxRangeBytes);
    if (length == 0) return std::nullopt;
    ranges.push_back({span.first, length});
  }
  return ranges;
}

}  // namespace tessmarch::asset_protocol
