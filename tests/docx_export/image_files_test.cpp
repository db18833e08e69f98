/*
 * Checks which files may be embedded in the export, against a real directory tree. The fixture
 * allows only the assets directory in its AccessScope and puts a private one beside it; the tests
 * then ask read_embeddable_image() for paths through read(). What counts is where a path really
 * leads, what kind of file is there and how large it is.
 */
#include "docx_export/image_files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/temp_dir.hpp"

namespace tessmarch::docx_export {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

class EmbeddableImages : public testing::Test {
 protected:
  EmbeddableImages() {
    // The temporary directory may itself lie behind a symbolic link. Resolving it first makes the
    // paths in the tests agree with resolved ones, so that a refusal has the reason the test
    // means.
    root_ = fs::canonical(dir_.root());
    dir_.write("assets/pic.png", "png bytes");
    dir_.write("private/secret.png", "secret");
    // The link lies inside the allowed tree but leads out of it, so its own location must not be
    // enough.
    fs::create_symlink(root_ / "private/secret.png", root_ / "assets/link-out.png");
    ::mkfifo((root_ / "assets/pipe.png").c_str(), 0600);
    (void)scope_.allow_tree(root_ / "assets");
  }
  // Turns the bytes into text for comparison and keeps a refusal apart from an empty file: nullopt
  // against "".
  std::optional<std::string> read(const fs::path& path) {
    auto bytes = read_embeddable_image(scope_, path.string());
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
  }
  TempDir dir_;
  fs::path root_;
  shell::AccessScope scope_;
};

TEST_F(EmbeddableImages, ReadsWhatTheAssetProtocolWouldServe) {
  EXPECT_EQ(read(root_ / "assets/pic.png"), "png bytes");
}

// In order: a file outside the tree, a link leading out of it, a path that climbs out with "..", a
// relative path and an empty one.
TEST_F(EmbeddableImages, RefusesWhatThePageCouldNotReach) {
  for (const fs::path& path : {root_ / "private/secret.png", root_ / "assets/link-out.png",
                               root_ / "assets/../private/secret.png", fs::path("assets/pic.png"), fs::path("")}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(read(path), std::nullopt);
  }
}

TEST_F(EmbeddableImages, AFifoIsRefusedWithoutWaitingForAWriter) {
  // Opening a FIFO for reading blocks until a writer comes; this returns at once.
  EXPECT_EQ(read(root_ / "assets/pipe.png"), std::nullopt);
}

TEST_F(EmbeddableImages, AFileBeyondTheLimitIsNotRead) {
  {
    std::FILE* big = std::fopen((root_ / "assets/big.png").c_str(), "wb");
    ASSERT_NE(big, nullptr);
    // Stretches the empty file to one byte over the limit without writing that much data.
    ASSERT_EQ(::ftruncate(::fileno(big), static_cast<off_t>(kMaxImageFileBytes + 1)), 0);
    std::fclose(big);
  }
  EXPECT_EQ(read(root_ / "assets/big.png"), std::nullopt);
  // The limit itself is still allowed: the same file, one byte shorter, is read in full.
  fs::resize_file(root_ / "assets/big.png", kMaxImageFileBytes);
  auto at_limit = read_embeddable_image(scope_, (root_ / "assets/big.png").string());
  ASSERT_TRUE(at_limit);
  EXPECT_EQ(at_limit->size(), kMaxImageFileBytes);
}

}  // namespace
}  // namespace tessmarch::docx_export
