/*
 * Runs picture_size() over a table of size hints, natural sizes and text widths and compares the
 * resulting pixels. The cases show two steps: usable hints take the place of the natural size, and
 * the result is then shrunk in proportion to fit the text width and a height of 850.
 */
#include "docx_export/picture_size.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tessmarch::docx_export {
namespace {

// Text widths in pixels, at 96 to the inch: 624 is 6.5 inches, and A4 is a little narrower.
constexpr std::uint32_t kLetter = 624;
constexpr std::uint32_t kA4 = 602;

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct SizeCase {
  const char* name;
  SizeHints hints;
  images::PixelSize natural;
  std::uint32_t max_width;
  images::PixelSize expected;
};

// Worked by hand: on A4, 600 x 602 / 1248 = 289.4 gives 289, while 100 x 850 / 2000 = 42.5 rounds
// up to 43. A height of 1 scaled by 624 / 5000 would round to 0 and is kept at 1. The huge hints
// multiplied by 624 no longer fit 32 bits, so the arithmetic has to be wider. A height without a
// width is ignored, and a zero hint counts as not given.
const SizeCase kCases[] = {
    {"WideImageFitsTheLetterTextWidth", {}, {1248, 600}, kLetter, {624, 300}},
    {"WideImageFitsTheNarrowerA4TextWidth", {}, {1248, 600}, kA4, {602, 289}},
    {"TallImageCappedAtItsHeightRoundingHalfUp", {}, {100, 2000}, kLetter, {43, 850}},
    {"WidthHintKeepsTheImagesProportions", {300, std::nullopt}, {600, 400}, kLetter, {300, 200}},
    {"BothHintsTakenAsGiven", {200, 50}, {600, 400}, kLetter, {200, 50}},
    {"BothHintsStillFitThePage", {1248, 100}, {10, 10}, kLetter, {624, 50}},
    {"LoneHeightHintIgnored", {std::nullopt, 50}, {640, 480}, kLetter, {624, 468}},
    {"ZeroHintsIgnored", {0, 0}, {20, 10}, kLetter, {20, 10}},
    {"ZeroWidthWithAHeightUsesTheImage", {0, 90}, {20, 10}, kLetter, {20, 10}},
    {"ThinLineKeepsAPixel", {}, {5000, 1}, kLetter, {624, 1}},
    {"HugeHintsNeverOverflow", {4294967295u, 4294967295u}, {1, 1}, kLetter, {624, 624}},
    {"SmallImageUnchanged", {}, {624, 850}, kLetter, {624, 850}},
};

class PictureSize : public testing::TestWithParam<SizeCase> {};

TEST_P(PictureSize, FitsThePage) {
  const auto& c = GetParam();
  auto size = picture_size(c.hints, c.natural, c.max_width);
  EXPECT_EQ(size.width, c.expected.width);
  EXPECT_EQ(size.height, c.expected.height);
}
INSTANTIATE_TEST_SUITE_P(Cases, PictureSize, testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace tessmarch::docx_export
