// The URL a page is loaded again with after its web process ended unexpectedly.
#pragma once

#include <string>
#include <string_view>

namespace tessmarch::gtk {

// The query flag of a reloaded page: "1", or "again" when the page had ended shortly before
// too, so the page does not reopen what may have ended it.
inline constexpr char kRecoveredFlag[] = "recovered";

// `uri` with the flag set (any earlier one replaced), the fragment kept last.
std::string recovered_page_url(std::string_view uri, bool again);

}  // namespace tessmarch::gtk
