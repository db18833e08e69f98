// The range header read against a file size: forms, cuts and refusals.
#include "asset_protocol/byte_ranges.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessmarch::asset_protocol {
namespace {

struct RangeCase {
  const char* name;
  const char* header;
  std::uint64_t size;
  std::vector<ByteRange> expected;  // empty: refused
};

// Expected pairs are offset and length, not first and last: bytes=0-99 gives {0, 100}. The suffix
// of 3000000 bytes in a file of 4194304 starts at 1194304 and is then cut to 1048576. The largest
// 64-bit number is still read and clipped to the file, 1000 - 5 = 995, while twenty nines do not
// fit and refuse the header. One bad or unsatisfiable range refuses the whole list, as does a
// ninth range.
const RangeCase kCases[] = {
    {"FirstLast", "bytes=0-99", 1000, {{0, 100}}},
    {"OpenEnded", "bytes=10-", 1000, {{10, 990}}},
    {"Suffix", "bytes=-1", 1000, {{999, 1}}},
    {"BlanksAroundCommas", "bytes=0-1, 5-6 ,\t9-9", 1000, {{0, 2}, {5, 2}, {9, 1}}},
    {"OverlappingRangesStayAsAsked", "bytes=5-9,0-7", 1000, {{5, 5}, {0, 8}}},
    {"EachRangeIsCutTo1MiB", "bytes=0-4194303,-3000000", 4194304, {{0, 1048576}, {1194304, 1048576}}},
    {"LastPastTheEndEndsAtTheFile", "bytes=998-5000", 1000, {{998, 2}}},
    {"HugeNumberForLast", "bytes=5-99999999999999999999", 1000, {}},
    {"LastOfTheMaximumValue", "bytes=5-18446744073709551615", 1000, {{5, 995}}},
    {"ZeroSuffix", "bytes=-0", 1000, {}},
    {"BareDash", "bytes=-", 1000, {}},
    {"NoDash", "bytes=5", 1000, {}},
    {"EmptySpecification", "bytes=0-1,", 1000, {}},
    {"UnitInCapitals", "BYTES=0-1", 1000, {}},
    {"SignedNumber", "bytes=+1-2", 1000, {}},
    {"OneRangeUnsatisfiable", "bytes=0-1,1000-1001", 1000, {}},
    {"EmptyFile", "bytes=-5", 0, {}},
    {"ControlCharacter", "bytes=0-1\x01", 1000, {}},
    {"NonAscii", "bytes=0-1\xc3\xa9", 1000, {}},
    {"EightRanges", "bytes=0-0,1-1,2-2,3-3,4-4,5-5,6-6,7-7", 10,
     {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}}},
    {"NineRanges", "bytes=0-0,1-1,2-2,3-3,4-4,5-5,6-6,7-7,8-8", 10, {}},
};

class SatisfiableRanges : public ::testing::TestWithParam<RangeCase> {};

TEST_P(SatisfiableRanges, ReadTheHeaderAgainstTheSize) {
  const auto& c = GetParam();
  auto ranges = satisfiable_ranges(c.header, c.size);
  // Refusal is the absence of a value, not an empty list, so a result holding no ranges would fail
  // this check.
  if (c.expected.empty()) {
    EXPECT_FALSE(ranges.has_value());
  } else {
    ASSERT_TRUE(ranges.has_value());
    EXPECT_EQ(*ranges, c.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SatisfiableRanges, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace tessmarch::asset_protocol
