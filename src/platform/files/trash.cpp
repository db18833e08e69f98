/*
 * Hands one path to GIO's trash call, with no way to cancel it, and answers GIO's error text or,
 * lacking one, a fixed sentence.
 */
#include "platform/files/trash.hpp"

#include <gio/gio.h>

namespace tessmarch::files {

Result<void> move_to_trash(const std::filesystem::path& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  GError* error = nullptr;
  const bool trashed = g_file_trash(file, nullptr, &error) != FALSE;
  g_object_unref(file);
  if (trashed) return ok();
  Error failed(error && error->message ? error->message : "the trash did not take the file");
  if (error) g_error_free(error);
  return failed;
}

}  // namespace tessmarch::files
