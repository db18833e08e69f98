/*
 * Merges the operation tables of the separate facilities into two maps, one of operations that
 * return their result and one of those that answer later, and routes named calls through them. A
 * call is authorized first, then looked up; its responder is answered on the spot with the
 * returned result or handed over to the operation. A standard exception thrown on the way is
 * logged and turned into a rejection.
 */
#include "platform/gtk/facilities.hpp"

#include <exception>

#include <fmt/format.h>

#include "platform/gtk/gtk_app.hpp"
#include "platform/logging/logging.hpp"

namespace tessmarch::gtk {

namespace {

template <class Operation>
void add_all(Operations<Operation>& into, const Operations<Operation>& from) {
  // Map insertion keeps an existing entry, so if two tables share a name, the one added first
  // wins.
  into.insert(from.begin(), from.end());
}

constexpr std::string_view kAutomationFacility = "automation.";

}  // namespace

Facilities::Facilities(GtkApp& app, bool automation) : app_(app), automation_(automation) {
  add_all(operations_, window_operations());
  add_all(operations_, clipboard_operations());
  add_all(operations_, fs_operations());
  add_all(async_operations_, clipboard_async_operations());
  add_all(async_operations_, dialog_operations());
  add_all(async_operations_, fs_async_operations());
  if (automation_) add_all(operations_, automation_operations());
}

Result<void> Facilities::authorize(const FacilityCaller& caller, std::string_view name) const {
  // The test driver's own operations are no part of the interface's permissions;
  // they exist only when the program runs under automation.
  if (automation_ && name.starts_with(kAutomationFacility) && caller.app_page) return ok();
  const auto& authority = app_.context().authority;
  // Without an authority nothing can be granted, so the call is refused.
  if (!authority) return Error(fmt::format(shell::kNotAllowedByAcl, name));
  return authority->authorize(name, caller.label, caller.app_page);
}

void Facilities::call(const FacilityCaller& caller, const std::string& name, const nlohmann::ordered_json& args,
                      shell::Responder responder) {
  // This comes before the lookup, so a caller without a grant gets the same refusal whether or not
  // the operation exists.
  if (auto allowed = authorize(caller, name); !allowed) return responder.reject(allowed.error());
  try {
    // The immediate table is searched first; a name in both maps would never reach its async
    // operation.
    if (auto it = operations_.find(name); it != operations_.end())
      return responder.answer(it->second(app_, caller, FacilityArgs(name, args)));
    if (auto it = async_operations_.find(name); it != async_operations_.end())
      return it->second(app_, caller, FacilityArgs(name, args), std::move(responder));
  } catch (const std::exception& e) {
    logging::logger("tessmarch::platform::gtk")->error("facility {} failed: {}", name, e.what());
    // A responder moved into an operation answers by itself when it is dropped.
    return responder.reject(Error(fmt::format("{} failed: {}", name, e.what())));
  }
  responder.reject(Error(fmt::format("Command {} not found", name)));
}

}  // namespace tessmarch::gtk
