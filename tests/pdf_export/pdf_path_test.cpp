/*
 * Checks the rules around a PDF export that need no window or printer: which target paths and
 * paper sizes pass, how millimetres become points and where the temporary file lies. The
 * validators answer with the checked value or with a fixed message, and both sides are compared.
 * No test here writes to the disk, so the paths under /out are mere text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "pdf_export/pdf_path.hpp"

namespace tessmarch::pdf_export {
namespace {

struct PathCase {
  const char* name;
  const char* path;
  bool accepted;
};

// Only the last extension of the last segment counts, in any case. "/out/.pdf" is a hidden name
// without an extension, and a trailing slash leaves no file name at all.
constexpr PathCase kPaths[] = {
    {"UpperCase", "/out/Report.PDF", true},
    {"MixedCase", "/out/report.Pdf", true},
    {"DottedFolder", "/out.pdf/notes.v2.pdf", true},
    {"AnotherExtensionAfter", "/out/report.pdf.txt", false},
    {"NoExtension", "/out/report", false},
    {"LeadingDotOnly", "/out/.pdf", false},
    {"EmptyExtension", "/out/report.", false},
    {"DotDot", "/out/..", false},
    {"FolderLooksLikePdf", "/out/report.pdf/", false},
    {"LongerExtension", "/out/report.pdfx", false},
};

class ValidatePdfPath : public testing::TestWithParam<PathCase> {};

TEST_P(ValidatePdfPath, GivesTheExpectedVerdict) {
  const auto& c = GetParam();
  auto verdict = validate_pdf_path(c.path);
  EXPECT_EQ(verdict ? "" : verdict.error().message, c.accepted ? "" : kNotAPdfPath);
  if (verdict) {
    EXPECT_EQ(verdict->string(), c.path);
  }
}
INSTANTIATE_TEST_SUITE_P(Cases, ValidatePdfPath, testing::ValuesIn(kPaths),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(ValidatePaperSize, RefusesWhatNoPaperCanBe) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // NaN fails each comparison, so a plain "is it too small or too large" would let it through. The
  // upper end is 5080 mm, or 200 inches, and still allowed: 5080.5 is refused and 5080.0 passes
  // below.
  for (auto [w, h] : {std::pair{nan, 297.0}, {210.0, inf}, {0.0, 297.0}, {210.0, -1.0}, {5080.5, 297.0}, {-inf, -inf}}) {
    SCOPED_TRACE(testing::Message() << w << " x " << h);
    auto verdict = validate_paper_size(w, h);
    ASSERT_FALSE(verdict);
    EXPECT_EQ(verdict.error().message, kPageSizeOutOfRange);
  }
  for (auto [w, h] : {std::pair{210.0, 297.0}, {215.9, 279.4}, {5080.0, 0.5}}) {
    auto verdict = validate_paper_size(w, h);
    ASSERT_TRUE(verdict);
    EXPECT_EQ(verdict->width_mm, w);
  }
}

TEST(PaperPoints, A4AndLetter) {
  // A point is 1/72 inch and an inch 25.4 mm: 210 * 72 / 25.4 = 595.28, rounded, hence the wide
  // margin. Letter comes out at whole points, so its margin can be tiny.
  EXPECT_NEAR(millimetres_to_points(210), 595.28, 0.01);
  EXPECT_NEAR(millimetres_to_points(297), 841.89, 0.01);
  EXPECT_NEAR(millimetres_to_points(215.9), 612.0, 1e-9);
  EXPECT_NEAR(millimetres_to_points(279.4), 792.0, 1e-9);
}

TEST(TemporaryPdf, LiesBesideTheTargetAndIsNeverShared) {
  std::set<std::string> names;
  for (int i = 0; i < 50; ++i) {
    auto path = temporary_pdf_beside("/out/report.pdf");
    // The same folder means the same file system, where a rename can replace the target in one
    // step.
    EXPECT_EQ(path.parent_path(), "/out");
    EXPECT_NE(path.filename(), "report.pdf");
    EXPECT_TRUE(names.insert(path.string()).second);
  }
}

}  // namespace
}  // namespace tessmarch::pdf_export
