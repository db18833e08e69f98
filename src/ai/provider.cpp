/*
 * Keeps what differs between the provider kinds in one table and answers questions about a kind
 * from its row. It also reads a connection from JSON and builds request addresses by normalising
 * the base and then appending the kind's path.
 */
#include "ai/provider.hpp"

#include <array>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/text/unicode_text.hpp"

namespace tessmarch::ai {

namespace {

struct KindRow {
  ProviderKind kind;
  std::string_view wire;
  bool local;
  std::string_view models_path;
  std::string_view chat_path;
  std::string_view hint;
};

// The rows must stand in the order of the enumerators, because row uses the enumerator's value as
// index; a misplaced row would give one kind the paths and hint of another. A new kind needs its
// row at the matching position.
constexpr std::array<KindRow, 6> kKinds{{
    {ProviderKind::kOllama, "ollama", true, "/api/tags", "/v1/chat/completions", "Is Ollama running?"},
    {ProviderKind::kLmStudio, "lmstudio", true, "/v1/models", "/v1/chat/completions",
     "Is the LM Studio server started?"},
    {ProviderKind::kOpenAiCompatibleLocal, "openai_compatible_local", true, "/models", "/chat/completions",
     "Is the local server running at this address?"},
    {ProviderKind::kOpenAiCompatibleCloud, "openai_compatible_cloud", false, "/models", "/chat/completions",
     "The service could not be reached."},
    {ProviderKind::kAnthropic, "anthropic", false, "/models", "/messages", "The service could not be reached."},
    {ProviderKind::kOpenRouter, "openrouter", false, "/models", "/chat/completions",
     "The service could not be reached."},
}};

// There is no range check: the kind must be a declared enumerator.
const KindRow& row(ProviderKind kind) { return kKinds[static_cast<std::size_t>(kind)]; }

}  // namespace

std::string_view wire_name(ProviderKind kind) { return row(kind).wire; }

std::optional<ProviderKind> kind_from_wire(std::string_view name) {
  for (const auto& r : kKinds)
    if (r.wire == name) return r.kind;
  return std::nullopt;
}

bool is_local(ProviderKind kind) { return row(kind).local; }

std::string_view unreachable_hint(ProviderKind kind) { return row(kind).hint; }

void from_json(const nlohmann::json& j, ConnectionRef& connection) {
  if (!j.is_object()) throw std::invalid_argument("a connection must be an object");
  // Members are written one after another, so a throw further down leaves the connection partly
  // filled.
  connection.id = j.at("id").get<std::string>();
  const auto kind = j.at("kind").get<std::string>();
  auto parsed = kind_from_wire(kind);
  if (!parsed) {
    // The names come from the table, so the message follows it.
    std::string expected;
    for (const auto& r : kKinds) expected += fmt::format("{}`{}`", expected.empty() ? "" : ", ", r.wire);
    throw std::invalid_argument(fmt::format("unknown variant `{}`, expected one of {}", kind, expected));
  }
  connection.kind = *parsed;
  connection.base_url = j.at("baseUrl").get<std::string>();
}

namespace provider {

std::string normalise_base_url(ProviderKind kind, std::string_view base_url) {
  std::string_view url = text::trim_white_space(base_url);
  while (!url.empty() && url.back() == '/') url.remove_suffix(1);
  // Tested after the slashes are gone, so a base ending in "/v1/" is caught too. The table's paths
  // for these two kinds bring their own "/v1"; the other kinds' paths have none, so their base
  // keeps it.
  if ((kind == ProviderKind::kOllama || kind == ProviderKind::kLmStudio) && url.size() > 2 &&
      url.ends_with("/v1"))
    url.remove_suffix(3);
  return std::string(url);
}

std::string models_url(ProviderKind kind, std::string_view base_url) {
  return normalise_base_url(kind, base_url) + std::string(row(kind).models_path);
}

std::string chat_url(ProviderKind kind, std::string_view base_url) {
  return normalise_base_url(kind, base_url) + std::string(row(kind).chat_path);
}

}  // namespace provider

}  // namespace tessmarch::ai
