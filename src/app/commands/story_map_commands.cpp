#include "app/commands/story_map_commands.hpp"

#include "story_map_store/envelope.hpp"
#include "story_map_store/local_files.hpp"
#include "story_map_store/sidecar_path.hpp"
#include "story_map_store/sidecar_writer.hpp"

namespace tessmarch::app {

using document_io::DocumentHandle;

void decode(const ArgReader& r, ReadStoryMapArgs& args) { args.handle = r.handle("handle"); }

void decode(const ArgReader& r, WriteStoryMapArgs& args) {
  args.handle = r.handle("handle");
  args.expected = r.optional_text("expected");
  args.content = r.text("content");
  args.preserve = r.boolean("preserve");
}

Result<nlohmann::ordered_json> read_story_map(CommandContext& ctx, const ReadStoryMapArgs& args) {
  if (!args.handle.is_path()) return Error(kStoryMapNeedsDesktopPath);
  // Resolved as every document command resolves it, so a `file://` handle finds the
  // map beside the very document the other commands read and write.
  const auto sidecar = story_map_store::story_map_sidecar_path(document_io::resolve_handle(args.handle));
  auto read = ctx.runtime().spawn_blocking([&] { return story_map_store::LocalFiles().read(sidecar); }).get();
  if (!read) return read.error();
  if (!*read) return nlohmann::ordered_json(nullptr);
  return nlohmann::ordered_json(std::move(**read));
}

Result<nlohmann::ordered_json> write_story_map(CommandContext& ctx, const WriteStoryMapArgs& args) {
  // The caller waits for the job, so the job may borrow the arguments.
  auto written = ctx.runtime()
                     .spawn_blocking([&]() -> Result<void> {
                       // Validation first: invalid content on a bookmark handle reports
                       // what is wrong with the content.
                       if (auto valid = story_map_store::validate_format(args.content); !valid) return valid;
                       if (!args.handle.is_path()) return Error(kStoryMapNeedsDesktopPath);
                       return story_map_store::write_with(document_io::resolve_handle(args.handle), args.expected,
                                                          args.content, args.preserve, story_map_store::LocalFiles());
                     })
                     .get();
  if (!written) return written.error();
  return nlohmann::ordered_json(nullptr);
}

}  // namespace tessmarch::app
