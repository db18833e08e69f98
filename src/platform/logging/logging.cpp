/*
 * Hands out named loggers that share a single sink, and connects that sink to real outputs on
 * install. A logger obtained early therefore starts writing after install without being fetched
 * again. The registry's mutex guards the logger map, the settings and the installed flag, while
 * writing a record goes through the sink's own lock.
 */
#include "platform/logging/logging.hpp"

#include <mutex>
#include <unordered_map>

#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include "platform/logging/rotating_file_sink.hpp"

namespace tessmarch::logging {

namespace {

struct Registry {
  std::mutex mutex;
  // Every logger writes into this one sink; it has no destinations until install.
  std::shared_ptr<spdlog::sinks::dist_sink_mt> destinations = std::make_shared<spdlog::sinks::dist_sink_mt>();
  std::unordered_map<std::string, std::shared_ptr<spdlog::logger>> loggers;
  LogSettings settings;
  bool installed = false;

  // A target without its own entry gets the overall level. Names must match exactly; a parent name
  // has no effect.
  spdlog::level::level_enum level_of(std::string_view target) const {
    auto it = settings.targets.find(target);
    return it == settings.targets.end() ? settings.overall : it->second;
  }
};

Registry& registry() {
  static Registry instance;
  return instance;
}

}  // namespace

std::shared_ptr<spdlog::logger> logger(std::string_view target) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  auto it = r.loggers.find(std::string(target));
  if (it != r.loggers.end()) return it->second;
  auto made = std::make_shared<spdlog::logger>(std::string(target), r.destinations);
  // Before install this uses the default settings; install sets the level again.
  made->set_level(r.level_of(target));
  made->flush_on(spdlog::level::info);
  r.loggers.emplace(std::string(target), made);
  return made;
}

Result<void> install(const LogSettings& settings) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  if (r.installed) return Error("the logging facility is already installed");
  std::error_code ec;
  // The folder comes before any change to the registry, so a failure here leaves it as it was and
  // install can be tried again.
  std::filesystem::create_directories(settings.folder, ec);
  if (ec) return Error(fmt::format("cannot create the log folder {}: {}", settings.folder.string(), ec.message()));
  r.settings = settings;
  r.destinations->set_sinks({});
  if (settings.to_stdout) r.destinations->add_sink(std::make_shared<spdlog::sinks::stdout_sink_mt>());
  r.destinations->add_sink(std::make_shared<RotatingFileSink>(settings.folder, settings.file_stem,
                                                              settings.max_file_bytes, settings.kept_files));
  // Loggers made before install already share the sink, so only their levels need updating.
  for (auto& [name, log] : r.loggers) log->set_level(r.level_of(name));
  r.installed = true;
  return ok();
}

// Loggers, settings and levels stay; only the outputs go, and install is possible again.
void uninstall_for_tests() {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  r.destinations->set_sinks({});
  r.installed = false;
}

}  // namespace tessmarch::logging
