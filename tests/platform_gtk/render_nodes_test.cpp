/*
 * Checks whether a device folder offers a render node, using temporary folders filled with made-up
 * entries. Each row lists the files and subfolders to create and the answer expected. A folder
 * that does not exist must give false and not an error.
 */
#include "platform/gtk/render_nodes.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace tessmarch::gtk {
namespace {

namespace fs = std::filesystem;

struct NodeCase {
  const char* name;
  std::vector<std::string> files;
  std::vector<std::string> folders;
  bool offers;
};

// The name alone is not enough: a subfolder called renderD128 does not count, nor does a card
// without a render node.
const NodeCase kNodeCases[] = {
    {"ARenderNode", {"card0", "renderD128"}, {}, true},
    {"OnlyADisplayCard", {"card0"}, {"by-path"}, false},
    {"Empty", {}, {}, false},
    {"AFolderNamedLikeANode", {"card0"}, {"renderD128"}, false},
};

class RenderNodes : public testing::TestWithParam<NodeCase> {};

TEST_P(RenderNodes, AreFoundAmongTheDevices) {
  // The process id and the case name keep test processes running at the same time out of each
  // other's folders.
  const fs::path folder = fs::temp_directory_path() / ("tessmarch-dri-" + std::to_string(::getpid()) + GetParam().name);
  fs::create_directories(folder);
  // Ordinary one-byte files take the place of devices, because creating device nodes needs
  // privileges.
  for (const auto& file : GetParam().files) std::ofstream(folder / file).put('\0');
  for (const auto& sub : GetParam().folders) fs::create_directories(folder / sub);
  EXPECT_EQ(offers_render_node(folder), GetParam().offers);
  fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Devices, RenderNodes, testing::ValuesIn(kNodeCases),
                         [](const testing::TestParamInfo<NodeCase>& param_info) { return std::string(param_info.param.name); });

TEST(RenderNodes, AMissingFolderOffersNone) {
  EXPECT_FALSE(offers_render_node(fs::temp_directory_path() / "tessmarch-no-such-dri-folder"));
}

}  // namespace
}  // namespace tessmarch::gtk
