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

using FacilityOperation = Result<nlohmann::json> (*)(GtkApp&, const FacilityCaller&, const FacilityArgs&);

// The operations of the window and event facilities, by name.
const std::map<std::string, FacilityOperation, std::less<>>& window_operations();

class Facilities {
 public:
  explicit Facilities(GtkApp& app);

  // Main thread. Answers "Command {} not found" for an unknown operation.
  void call(const FacilityCaller& caller, const std::string& name, const nlohmann::json& args,
            shell::Responder responder);

 private:
  // The one place where a call is allowed or refused before it runs.
  Result<void> authorize(const FacilityCaller& caller, std::string_view name) const;

  GtkApp& app_;
  std::map<std::string, FacilityOperation, std::less<>> operations_;
};

}  // namespace tessmarch::gtk
