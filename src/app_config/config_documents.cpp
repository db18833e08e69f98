/*
 * Each text is parsed into a function-local static, so concurrent first calls parse it once and
 * later callers share one object; after a throw, the next call parses again.
 */
#include "app_config/config_documents.hpp"

namespace tessmarch::app_config {

const nlohmann::json& application_document() {
  static const nlohmann::json document = nlohmann::json::parse(detail::kApplicationJson);
  return document;
}

const nlohmann::json& windows_document() {
  static const nlohmann::json document = nlohmann::json::parse(detail::kWindowsJson);
  return document;
}

const nlohmann::json& permissions_document() {
  static const nlohmann::json document = nlohmann::json::parse(detail::kPermissionsJson);
  return document;
}

}  // namespace tessmarch::app_config
