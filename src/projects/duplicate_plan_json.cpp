// The duplicate plan as JSON: written in the key order the interface reads, read
// back from objects or from arrays of the fields in that order.
#include <stdexcept>

#include <fmt/format.h>

#include "projects/json_text.hpp"
#include "projects/project_files.hpp"
#include "platform/text/json_value_text.hpp"

namespace tessmarch::projects {

using json = nlohmann::json;
using ojson = nlohmann::ordered_json;

// ordered_json keeps keys as they are inserted, so the order of these assignments is the order in
// the output. An empty optional is written as null rather than left out, so an entry always has
// all five keys.
void to_json(ojson& j, const DuplicateEntry& entry) {
  j = ojson::object();
  j["source"] = entry.source.native();
  j["target"] = entry.target.native();
  j["directory"] = entry.directory;
  j["original"] = entry.original ? ojson(*entry.original) : ojson(nullptr);
  j["content"] = entry.content ? ojson(*entry.content) : ojson(nullptr);
}

void to_json(ojson& j, const DuplicatePlan& plan) {
  j = ojson::object();
  j["sourcePath"] = plan.source_path.native();
  j["targetPath"] = plan.target_path.native();
  j["knownPaths"] = plan.known_paths;
  auto documents = ojson::object();
  // The map iterates in path order, so the pairs are inserted, and therefore written, in that
  // order whatever order they were added in.
  for (const auto& [from, to] : plan.documents) documents[from.native()] = to.native();
  j["documents"] = std::move(documents);
  auto entries = ojson::array();
  for (const auto& e : plan.entries) entries.push_back(e);
  j["entries"] = std::move(entries);
}

namespace {

[[noreturn]] void invalid_type(const json& found, std::string_view expected) {
  throw std::invalid_argument(fmt::format("invalid type: {}, expected {}", text::describe_json_value(found), expected));
}

// The fields of a record, by name from an object or by position from an array.
class Fields {
 public:
  // An array may stop early, but not before the required fields: for an entry, 3 to 5 elements
  // pass while 2 or 6 throw. Unknown keys of an object are ignored. Only a reference to `j` is
  // kept, so the value must outlive this reader.
  Fields(const json& j, std::string_view type, std::initializer_list<std::string_view> names,
         std::size_t required_in_array)
      : j_(j), names_(names) {
    if (j.is_array()) {
      if (j.size() < required_in_array || j.size() > names_.size())
        throw std::invalid_argument(
            fmt::format("invalid length {}, expected {} with {} elements", j.size(), type, names_.size()));
    } else if (!j.is_object()) {
      invalid_type(j, type);
    }
  }
  // Null when the field is absent.
  const json* get(std::string_view name) const {
    if (j_.is_array()) {
      // The index of the name is its position in the array. For an entry of three elements,
      // "original" has index 3, past the end, and counts as absent.
      for (std::size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name) return i < j_.size() ? &j_[i] : nullptr;
      return nullptr;
    }
    auto it = j_.find(name);
    return it == j_.end() ? nullptr : &*it;
  }
  // A field that is present but null passes here; the type check of the caller then refuses it.
  const json& need(std::string_view name) const {
    const json* v = get(name);
    if (!v) throw std::invalid_argument(fmt::format("missing field `{}`", name));
    return *v;
  }

 private:
  const json& j_;
  std::vector<std::string_view> names_;
};

std::string text_of(const json& v) {
  if (!v.is_string()) invalid_type(v, "a string");
  return v.get<std::string>();
}

// Absent and null both mean no text, while any other value that is not a string throws.
std::optional<std::string> optional_text(const json* v) {
  if (!v || v->is_null()) return std::nullopt;
  return text_of(*v);
}

}  // namespace

void from_json(const json& j, DuplicateEntry& entry) {
  Fields f(j, "struct Entry", {"source", "target", "directory", "original", "content"}, 3);
  entry.source = text_of(f.need("source"));
  entry.target = text_of(f.need("target"));
  const auto& directory = f.need("directory");
  if (!directory.is_boolean()) invalid_type(directory, "a boolean");
  entry.directory = directory.get<bool>();
  entry.original = optional_text(f.get("original"));
  entry.content = optional_text(f.get("content"));
}

// Each list is cleared before it is filled, so a reused plan keeps nothing old. A throw midway
// leaves the plan partly filled.
void from_json(const json& j, DuplicatePlan& plan) {
  Fields f(j, "struct Plan", {"sourcePath", "targetPath", "knownPaths", "documents", "entries"}, 5);
  plan.source_path = text_of(f.need("sourcePath"));
  plan.target_path = text_of(f.need("targetPath"));
  const auto& known = f.need("knownPaths");
  if (!known.is_array()) invalid_type(known, "a sequence");
  plan.known_paths.clear();
  for (const auto& k : known) plan.known_paths.push_back(text_of(k));
  const auto& documents = f.need("documents");
  if (!documents.is_object()) invalid_type(documents, "a map");
  plan.documents.clear();
  // Keys equal by components share one slot: of "/p//a" and "/p/a", the value read last wins. This
  // field must be an object even when the plan itself came as an array.
  for (const auto& [from, to] : documents.items()) plan.documents[std::filesystem::path(from)] = text_of(to);
  const auto& entries = f.need("entries");
  if (!entries.is_array()) invalid_type(entries, "a sequence");
  plan.entries.clear();
  for (const auto& e : entries) plan.entries.push_back(e.get<DuplicateEntry>());
}

}  // namespace tessmarch::projects
