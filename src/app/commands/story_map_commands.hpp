// Commands of the story-map side file: reading it and replacing it under the
// compare-and-swap rule. Both run their file work on the blocking pool.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/command.hpp"
#include "document_io/document_handle.hpp"

namespace tessmarch::app {

inline constexpr char kStoryMapNeedsDesktopPath[] = "Story Map requires a desktop file path";

struct ReadStoryMapArgs {
  document_io::DocumentHandle handle;
};
void decode(const ArgReader& r, ReadStoryMapArgs& args);
// The side file's text, or null when the document has none.
Result<nlohmann::ordered_json> read_story_map(CommandContext& ctx, const ReadStoryMapArgs& args);

struct WriteStoryMapArgs {
  document_io::DocumentHandle handle;
  std::optional<std::string> expected;  // an omitted key counts as null
  std::string content;
  bool preserve = false;
};
void decode(const ArgReader& r, WriteStoryMapArgs& args);
Result<nlohmann::ordered_json> write_story_map(CommandContext& ctx, const WriteStoryMapArgs& args);

}  // namespace tessmarch::app
