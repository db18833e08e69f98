// The shell facilities the interface calls with dotted names ("window.set_title",
// "event.emit"). Every call passes one check before it runs.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/gtk/facility_args.hpp"
#include "platform/result.hpp"
#include "platform/shell/invoke.hpp"

namespace tessmarch::gtk {

class GtkApp;

// Who calls: always taken from the webview the call arrived on.
struct FacilityCaller {
  std::string label;
  std::uint64_t window_id = 0;
  bool app_page = false;  // the page is on the application's own origin
};

using FacilityOperation = Result<nlohmann::ordered_json> (*)(GtkApp&, const FacilityCaller&, const FacilityArgs&);
// For operations that answer later (dialogs, clipboard reads, file work). The
// arguments are only valid during the call.
using AsyncFacilityOperation = void (*)(GtkApp&, const FacilityCaller&, const FacilityArgs&, shell::Responder);

template <class Operation>
using Operations = std::map<std::string, Operation, std::less<>>;

// The operations of each facility, by name.
const Operations<FacilityOperation>& window_operations();
const Operations<FacilityOperation>& clipboard_operations();
const Operations<AsyncFacilityOperation>& clipboard_async_operations();
const Operations<AsyncFacilityOperation>& dialog_operations();
const Operations<FacilityOperation>& fs_operations();
const Operations<AsyncFacilityOperation>& fs_async_operations();
// Only in --automation mode.
const Operations<FacilityOperation>& automation_operations();

class Facilities {
 public:
  Facilities(GtkApp& app, bool automation);

  // Main thread. A call without a grant is refused with "Command {} not allowed by
  // ACL" before anything else; a granted name without an operation is "Command {}
  // not found".
  void call(const FacilityCaller& caller, const std::string& name, const nlohmann::ordered_json& args,
            shell::Responder responder);

 private:
  // The one place where a call is allowed or refused before it runs.
  Result<void> authorize(const FacilityCaller& caller, std::string_view name) const;

  GtkApp& app_;
  bool automation_;
  Operations<FacilityOperation> operations_;
  Operations<AsyncFacilityOperation> async_operations_;
};

}  // namespace tessmarch::gtk
