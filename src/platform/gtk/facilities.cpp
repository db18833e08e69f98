#include "platform/gtk/facilities.hpp"

#include <exception>

#include <fmt/format.h>

#include "platform/gtk/gtk_app.hpp"
#include "platform/logging/logging.hpp"

namespace tessmarch::gtk {

Facilities::Facilities(GtkApp& app) : app_(app), operations_(window_operations()) {}

Result<void> Facilities::authorize(const FacilityCaller& caller, std::string_view name) const {
  // Only the application's own pages reach the facilities. The permission table
  // of the window kinds is consulted here as well once it exists.
  if (!caller.app_page) return Error(fmt::format("Command {} not allowed by ACL", name));
  return ok();
}

void Facilities::call(const FacilityCaller& caller, const std::string& name, const nlohmann::json& args,
                      shell::Responder responder) {
  if (auto allowed = authorize(caller, name); !allowed) return responder.reject(allowed.error());
  auto it = operations_.find(name);
  if (it == operations_.end()) return responder.reject(Error(fmt::format("Command {} not found", name)));
  try {
    responder.answer(it->second(app_, caller, FacilityArgs(name, args)));
  } catch (const std::exception& e) {
    logging::logger("tessmarch::platform::gtk")->error("facility {} failed: {}", name, e.what());
    responder.reject(Error(fmt::format("{} failed: {}", name, e.what())));
  }
}

}  // namespace tessmarch::gtk
