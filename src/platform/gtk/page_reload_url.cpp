/*
 * Rebuilds a page's address with the recovery flag as its last query parameter: fragment and query
 * are cut off, the other parameters copied in order, and the pieces joined again.
 */
#include "platform/gtk/page_reload_url.hpp"

#include <fmt/format.h>

namespace tessmarch::gtk {

namespace {

bool is_flag(std::string_view parameter) { return parameter.substr(0, parameter.find('=')) == kRecoveredFlag; }

}  // namespace

std::string recovered_page_url(std::string_view uri, bool again) {
  std::string_view fragment;
  // Cut before the search for '?', so a question mark inside the fragment does not start a query.
  if (auto hash = uri.find('#'); hash != std::string_view::npos) {
    fragment = uri.substr(hash);
    uri = uri.substr(0, hash);
  }
  std::string_view query;
  if (auto mark = uri.find('?'); mark != std::string_view::npos) {
    query = uri.substr(mark + 1);
    uri = uri.substr(0, mark);
  }
  std::string kept;
  // With `again`, "?a=1&recovered=1&&b=2#f" becomes "?a=1&b=2&recovered=again#f": the old flag and
  // empty parameters drop out.
  while (!query.empty()) {
    auto amp = query.find('&');
    auto parameter = query.substr(0, amp);
    if (!parameter.empty() && !is_flag(parameter)) {
      if (!kept.empty()) kept += '&';
      kept += parameter;
    }
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  if (!kept.empty()) kept += '&';
  return fmt::format("{}?{}{}={}{}", uri, kept, kRecoveredFlag, again ? "again" : "1", fragment);
}

}  // namespace tessmarch::gtk
