// The file facility: whole-file text within the granted scope or the
// application's configuration folder, and watches of single granted files.
#include <cmath>

#include <fmt/format.h>

#include "platform/facilities/text_files.hpp"
#include "platform/gtk/facilities.hpp"
#include "platform/gtk/file_watches.hpp"
#include "platform/gtk/gtk_app.hpp"
#include "platform/paths.hpp"
#include "platform/text/base64.hpp"

namespace tessmarch::gtk {

namespace {

using json = nlohmann::ordered_json;

struct FileRequest {
  std::string path;
  std::optional<std::string> base_dir;
};

Result<FileRequest> read_request(const FacilityArgs& args) {
  auto path = args.text("path");
  if (!path) return path.error();
  auto base = args.optional_text("baseDir");
  if (!base) return base.error();
  return FileRequest{std::move(*path), std::move(*base)};
}

// The folder that "appConfig" names: the data folder, where the backend reads and
// writes `recent-file.json` too.
std::filesystem::path app_config_dir(GtkApp& app) {
  auto folder = paths::app_data_dir(app.context().identifier);
  return folder ? *folder : std::filesystem::path();
}

Result<facilities::FacilityPath> resolve(GtkApp& app, const FileRequest& request,
                                         const std::filesystem::path& config_dir) {
  if (request.base_dir && config_dir.empty()) return Error(fmt::format(facilities::kForbiddenPath, request.path));
  return facilities::resolve_facility_path(request.path, request.base_dir, app.access_scopes().file_access(),
                                           config_dir);
}

// File work runs on the blocking pool; the answer finds its way back by itself.
void read_text_file(GtkApp& app, const FacilityCaller&, const FacilityArgs& args, shell::Responder responder) {
  auto request = read_request(args);
  if (!request) return responder.reject(request.error());
  app.runtime().spawn_blocking([&app, request = std::move(*request), config = app_config_dir(app),
                                responder = std::move(responder)]() mutable {
    auto file = resolve(app, request, config);
    if (!file) return responder.reject(file.error());
    auto text = facilities::read_text_file(*file);
    if (!text) return responder.reject(text.error());
    responder.resolve(std::move(*text));
  });
}

void write_text_file(GtkApp& app, const FacilityCaller&, const FacilityArgs& args, shell::Responder responder) {
  auto request = read_request(args);
  if (!request) return responder.reject(request.error());
  auto contents = args.text("contents");
  if (!contents) return responder.reject(contents.error());
  app.runtime().spawn_blocking([&app, request = std::move(*request), contents = std::move(*contents),
                                config = app_config_dir(app), responder = std::move(responder)]() mutable {
    auto file = resolve(app, request, config);
    if (!file) return responder.reject(file.error());
    if (auto written = facilities::write_text_file(*file, contents); !written) return responder.reject(written.error());
    responder.resolve(nullptr);
  });
}

// Bytes arrive as Base64, since the call itself is JSON; the write is the same
// replace-by-rename as for text.
void write_file(GtkApp& app, const FacilityCaller&, const FacilityArgs& args, shell::Responder responder) {
  auto request = read_request(args);
  if (!request) return responder.reject(request.error());
  auto contents = args.text("contents");
  if (!contents) return responder.reject(contents.error());
  auto bytes = text::decode_base64_strict(*contents);
  if (!bytes) return responder.reject(Error("contents are not Base64"));
  app.runtime().spawn_blocking([&app, request = std::move(*request), bytes = std::move(*bytes),
                                config = app_config_dir(app), responder = std::move(responder)]() mutable {
    auto file = resolve(app, request, config);
    if (!file) return responder.reject(file.error());
    std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (auto written = facilities::write_text_file(*file, view); !written) return responder.reject(written.error());
    responder.resolve(nullptr);
  });
}

Result<json> watch(GtkApp& app, const FacilityCaller& caller, const FacilityArgs& args) {
  auto path = args.text("path");
  if (!path) return path.error();
  // Only granted files are watched; a watch shows when a file changes, so it is
  // access too.
  auto file = facilities::resolve_facility_path(*path, std::nullopt, app.access_scopes().file_access(), {});
  if (!file) return file.error();
  auto id = app.file_watches().watch(caller.label, file->path, *path);
  if (!id) return id.error();
  return json(*id);
}

Result<json> unwatch(GtkApp& app, const FacilityCaller& caller, const FacilityArgs& args) {
  auto id = args.number("id");
  if (!id) return id.error();
  // Only a whole number can name a watch; anything else must not round onto one.
  if (*id < 0 || std::floor(*id) != *id) return Error(fmt::format("watch {} not found", *id));
  if (auto stopped = app.file_watches().unwatch(caller.label, static_cast<std::uint64_t>(*id)); !stopped)
    return stopped.error();
  return json(nullptr);
}

}  // namespace

const std::map<std::string, FacilityOperation, std::less<>>& fs_operations() {
  static const std::map<std::string, FacilityOperation, std::less<>> operations{
      {"fs.unwatch", unwatch},
      {"fs.watch", watch},
  };
  return operations;
}

const std::map<std::string, AsyncFacilityOperation, std::less<>>& fs_async_operations() {
  static const std::map<std::string, AsyncFacilityOperation, std::less<>> operations{
      {"fs.read_text_file", read_text_file},
      {"fs.write_file", write_file},
      {"fs.write_text_file", write_text_file},
  };
  return operations;
}

}  // namespace tessmarch::gtk
