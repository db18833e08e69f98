// Watches of single files for the file facility, each through a monitor of the
// file's folder, reporting debounced `fs:change` notices to the window that asked.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <gio/gio.h>

#include "platform/facilities/file_watch.hpp"
#include "platform/result.hpp"

namespace tessmarch::gtk {

class GtkApp;

inline constexpr char kFileChangeEvent[] = "fs:change";

class FileWatches {
 public:
  explicit FileWatches(GtkApp& app) : app_(app) {}
  ~FileWatches();
  FileWatches(const FileWatches&) = delete;
  FileWatches& operator=(const FileWatches&) = delete;

  // Main thread. `file` is absolute and granted; its folder must exist.
  Result<std::uint64_t> watch(const std::string& label, const std::filesystem::path& file, std::string shown_path);
  // Only the window that made a watch may end it.
  Result<void> unwatch(const std::string& label, std::uint64_t id);
  // A window's page went away, or the window did: its watches end.
  void forget_window(const std::string& label);

 private:
  struct Watch {
    FileWatches* owner = nullptr;
    std::uint64_t id = 0;
    std::string label;
    std::filesystem::path file;
    std::string shown_path;
    GFileMonitor* monitor = nullptr;
    facilities::NoticeDebouncer debouncer;
    guint timer = 0;
  };
  static void on_changed(GFileMonitor*, GFile* file, GFile* other, GFileMonitorEvent event, gpointer data);
  static gboolean on_due(gpointer data);
  void arm(Watch& watch);
  static void stop(Watch& watch);

  GtkApp& app_;
  std::map<std::uint64_t, std::unique_ptr<Watch>> watches_;
  std::uint64_t next_id_ = 1;
};

}  // namespace tessmarch::gtk
