// The `range` header of a media request, read against the file's size.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tessmarch::asset_protocol {

inline constexpr std::size_t kMaxRangesPerRequest = 8;
inline constexpr std::uint64_t kMaxRangeBytes = 1'048'576;

struct ByteRange {
  std::uint64_t first = 0;
  std::uint64_t length = 0;
  std::uint64_t last() const { return first + length - 1; }
  friend bool operator==(const ByteRange&, const ByteRange&) = default;
};

// The ranges to serve, in header order, each cut to kMaxRangeBytes and to the end
// of the file; nullopt when the header cannot be served (a 416): not a valid header
// value, not a "bytes=" set of first-last, first- or -suffix specifications, fewer
// than 1 or more than kMaxRangesPerRequest ranges, an empty file, or any range
// that starts at or past the end or holds no byte.
std::optional<std::vector<ByteRange>> satisfiable_ranges(std::string_view header, std::uint64_t size);

}  // namespace tessmarch::asset_protocol
