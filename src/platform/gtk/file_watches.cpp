/*
 * Turns the events of GIO folder monitors into debounced notices about single files. An event goes
 * through `on_changed` into the watch's debouncer, `arm` sets a one-shot timer for the moment a
 * notice is due, and `on_due` emits it to the window that asked. The signal handler and the timer
 * both hold the bare address of the `Watch`, so `stop` must run before a watch is erased.
 */
#include "platform/gtk/file_watches.hpp"

#include <fmt/format.h>

#include "platform/gtk/gtk_app.hpp"

namespace tessmarch::gtk {

namespace {

using facilities::FolderEvent;

std::optional<FolderEvent::Kind> kind_of(GFileMonitorEvent event) {
  switch (event) {
    case G_FILE_MONITOR_EVENT_CHANGED: return FolderEvent::Kind::kChanged;
    case G_FILE_MONITOR_EVENT_CHANGES_DONE_HINT: return FolderEvent::Kind::kChangesDone;
    case G_FILE_MONITOR_EVENT_DELETED: return FolderEvent::Kind::kDeleted;
    case G_FILE_MONITOR_EVENT_CREATED: return FolderEvent::Kind::kCreated;
    case G_FILE_MONITOR_EVENT_ATTRIBUTE_CHANGED: return FolderEvent::Kind::kAttributeChanged;
    // GIO sends this kind and the two below because the monitor is made with
    // G_FILE_MONITOR_WATCH_MOVES.
    case G_FILE_MONITOR_EVENT_RENAMED: return FolderEvent::Kind::kRenamed;
    case G_FILE_MONITOR_EVENT_MOVED_IN: return FolderEvent::Kind::kMovedIn;
    case G_FILE_MONITOR_EVENT_MOVED_OUT: return FolderEvent::Kind::kMovedOut;
    // Other events, such as an unmount, give no kind and are ignored by `on_changed`.
    default: return std::nullopt;
  }
}

std::filesystem::path path_of(GFile* file) {
  if (!file) return {};
  // GIO returns an allocated string, or null for a file without a local path; it is copied before
  // it is freed.
  auto* path = g_file_get_path(file);
  std::filesystem::path out = path ? path : "";
  g_free(path);
  return out;
}

}  // namespace

FileWatches::~FileWatches() {
  // Destroying the map would free the watches but leave their timers and signal handlers pointing
  // at them.
  for (auto& [_, watch] : watches_) stop(*watch);
}

// Clears what it releases, so a second call on the same watch does nothing.
void FileWatches::stop(Watch& watch) {
  if (watch.timer) g_source_remove(watch.timer);
  watch.timer = 0;
  if (watch.monitor) {
    g_signal_handlers_disconnect_by_data(watch.monitor, &watch);
    g_file_monitor_cancel(watch.monitor);
    g_object_unref(watch.monitor);
    watch.monitor = nullptr;
  }
}

Result<std::uint64_t> FileWatches::watch(const std::string& label, const std::filesystem::path& file,
                                         std::string shown_path) {
  auto* folder = g_file_new_for_path(file.parent_path().c_str());
  GError* error = nullptr;
  // The folder, not the file: a save that renames a new file onto the old one
  // would leave a monitor of the file itself watching nothing.
  auto* monitor = g_file_monitor_directory(folder, G_FILE_MONITOR_WATCH_MOVES, nullptr, &error);
  g_object_unref(folder);
  if (!monitor) {
    auto message = fmt::format("cannot watch {}: {}", file.string(), error ? error->message : "unknown error");
    if (error) g_error_free(error);
    return Error(message);
  }
  auto watch = std::make_unique<Watch>();
  watch->owner = this;
  // Ids count up from 1 and are not reused, so a late `unwatch` cannot end a newer watch.
  watch->id = next_id_++;
  watch->label = label;
  watch->file = file;
  watch->shown_path = std::move(shown_path);
  watch->monitor = monitor;
  // Moving the unique_ptr into the map leaves the `Watch` itself in place, so this pointer stays
  // good.
  g_signal_connect(monitor, "changed", G_CALLBACK(on_changed), watch.get());
  auto id = watch->id;
  watches_.emplace(id, std::move(watch));
  return id;
}

Result<void> FileWatches::unwatch(const std::string& label, std::uint64_t id) {
  auto it = watches_.find(id);
  // Another window's watch gives the same error as an unknown id.
  if (it == watches_.end() || it->second->label != label) return Error(fmt::format("watch {} not found", id));
  stop(*it->second);
  watches_.erase(it);
  return ok();
}

void FileWatches::forget_window(const std::string& label) {
  for (auto it = watches_.begin(); it != watches_.end();) {
    if (it->second->label == label) {
      stop(*it->second);
      it = watches_.erase(it);
    } else {
      ++it;
    }
  }
}

void FileWatches::on_changed(GFileMonitor*, GFile* file, GFile* other, GFileMonitorEvent event, gpointer data) {
  auto& watch = *static_cast<Watch*>(data);
  auto kind = kind_of(event);
  if (!kind) return;
  FolderEvent folder_event{*kind, path_of(file), {}};
  if (other) folder_event.other = path_of(other);
  // The monitor reports on the whole folder; events that yield no notice for this file end here.
  auto notice = facilities::notice_for(watch.file, folder_event);
  if (!notice) return;
  watch.debouncer.add(std::move(*notice), facilities::NoticeDebouncer::Clock::now());
  watch.owner->arm(watch);
}

void FileWatches::arm(Watch& watch) {
  // A newer event replaces the pending timer, so a watch has at most one.
  if (watch.timer) g_source_remove(watch.timer);
  watch.timer = 0;
  auto due = watch.debouncer.due();
  if (!due) return;
  auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(*due - facilities::NoticeDebouncer::Clock::now());
  // The cast to milliseconds cuts off the fraction, so one is added to avoid firing early: 49.7 ms
  // becomes 49, then 50. A time already past counts as 0 and fires after 1 ms; a negative number
  // would turn into a huge unsigned wait.
  watch.timer = g_timeout_add(static_cast<guint>(std::max<std::int64_t>(wait.count(), 0) + 1), on_due, &watch);
}

gboolean FileWatches::on_due(gpointer data) {
  auto& watch = *static_cast<Watch*>(data);
  // GLib removes this source on return, so its id is forgotten first; otherwise a later `arm` or
  // `stop` would remove a source that is gone.
  watch.timer = 0;
  auto kind = watch.debouncer.take_due(facilities::NoticeDebouncer::Clock::now());
  if (!kind) {
    watch.owner->arm(watch);
    return G_SOURCE_REMOVE;
  }
  (void)watch.owner->app_.emit_to(watch.label, kFileChangeEvent,
                                  {{"id", watch.id}, {"path", watch.shown_path}, {"kind", *kind}});
  return G_SOURCE_REMOVE;
}

}  // namespace tessmarch::gtk
