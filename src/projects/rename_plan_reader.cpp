// Reading a rename plan back from JSON text. Built on the SAX interface so that a
// field given twice is seen: a DOM keeps only one of the two values, and the
// execution could act on a plan other than the one the user confirmed.
#include <stdexcept>
#include <unordered_set>

#include <fmt/format.h>

#include "projects/json_text.hpp"
#include "projects/project_rename.hpp"
#include "platform/text/json_value_text.hpp"

namespace tessmarch::projects {

namespace {

using json = nlohmann::json;

// Names checked for repeats at the top level. A name outside this set may repeat: the later value
// replaces the earlier one, and the reader below ignores both.
const std::unordered_set<std::string> kPlanFields = {"sourcePath",   "targetPath",      "newName",       "moves",
                                                     "fingerprints", "documentContent", "sessionContent"};
const std::unordered_set<std::string> kMoveFields = {"source", "target", "kind"};

// Builds the DOM while watching the keys of the plan object and of each move.
class PlanSax : public nlohmann::json_sax<json> {
 public:
  json root;
  std::string error;

  bool null() override { return put(json(nullptr)); }
  bool boolean(bool v) override { return put(json(v)); }
  bool number_integer(number_integer_t v) override { return put(json(v)); }
  bool number_unsigned(number_unsigned_t v) override { return put(json(v)); }
  bool number_float(number_float_t v, const string_t&) override { return put(json(v)); }
  bool string(string_t& v) override { return put(json(std::move(v))); }
  bool binary(binary_t& v) override { return put(json::binary(std::move(v))); }
  bool start_object(std::size_t) override { return open(json::object()); }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(json::array()); }
  bool end_array() override { return close(); }

  // Runs before the field's value arrives and leaves the key in the frame, where `slot` picks it
  // up. Each object has its own `keys`, so `source` given twice in one move stops the parse, while
  // `source` in the next move is fine.
  bool key(string_t& k) override {
    auto& frame = stack_.back();
    const auto* known = watched(stack_.size() - 1);
    if (known && known->count(k) && !frame.keys.insert(k).second) {
      error = fmt::format("duplicate field `{}`", k);
      return false;
    }
    frame.key = std::move(k);
    return true;
  }

  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override {
    error = fmt::format("{} at position {}", reader_message(e.what()), position);
    return false;
  }

 private:
  struct Frame {
    // Points into the tree under `root`. It stays valid while the frame is open, because new
    // values go only into the innermost container: a parent array cannot grow and move its
    // elements.
    json* value;
    std::string key;  // the key being filled, for an object
    std::unordered_set<std::string> keys;
    std::string parent_key;  // where this container sits in its parent
    std::size_t index = 0;   // for an array: the next element's position
  };

  // The field names checked for repeats in the container at `level`, if any.
  const std::unordered_set<std::string>* watched(std::size_t level) const {
    if (!stack_[level].value->is_object()) return nullptr;
    if (level == 0) return &kPlanFields;
    // Level 0 is the plan, level 1 the list of moves and level 2 a single move.
    if (level == 2 && stack_[1].value->is_array()) {
      const auto& moves = stack_[1];
      // A plan may also be an array of values in field order. `moves` is the fourth, so its
      // `parent_key` is then the index "3", which has to stay in step with `kNames` in
      // `read_rename_plan`.
      bool under_moves = stack_[0].value->is_object() ? moves.parent_key == "moves" : moves.parent_key == "3";
      if (under_moves) return &kMoveFields;
    }
    return nullptr;
  }

  // Stores a value where the parse now stands (as the root, under the pending key or at the end of
  // an array) and returns its address in the tree, which `open` needs for the new frame.
  json* slot(json value) {
    if (stack_.empty()) {
      root = std::move(value);
      return &root;
    }
    auto& frame = stack_.back();
    if (frame.value->is_object()) return &((*frame.value)[frame.key] = std::move(value));
    frame.value->push_back(std::move(value));
    ++frame.index;
    return &frame.value->back();
  }
  std::string position_key() const {
    if (stack_.empty()) return {};
    const auto& frame = stack_.back();
    return frame.value->is_object() ? frame.key : std::to_string(frame.index);
  }
  bool put(json value) {
    slot(std::move(value));
    return true;
  }
  bool open(json value) {
    // With `kMaxJsonDepth` containers already open, one more is refused before anything is stored.
    if (stack_.size() >= kMaxJsonDepth) {
      error = "recursion limit exceeded";
      return false;
    }
    // Taken before `slot`, which advances the array index: the fourth element has to be recorded
    // as 3, not 4.
    auto where = position_key();
    json* made = slot(std::move(value));
    stack_.push_back({made, {}, {}, std::move(where), 0});
    return true;
  }
  bool close() {
    stack_.pop_back();
    return true;
  }

  std::vector<Frame> stack_;
};

[[noreturn]] void invalid_type(const json& found, std::string_view expected) {
  throw std::invalid_argument(fmt::format("invalid type: {}, expected {}", text::describe_json_value(found), expected));
}

// Finds a field in either form: by key in an object, by the place of `name` in `names` in an
// array. A null pointer means the field is absent; a JSON null is still a value and is returned as
// one.
const json* field(const json& j, std::initializer_list<const char*> names, const char* name) {
  if (j.is_object()) {
    auto it = j.find(name);
    return it == j.end() ? nullptr : &*it;
  }
  std::size_t i = 0;
  for (const char* n : names) {
    // Indexing a const array past its end is undefined, so the length is tested first. In a plan
    // of five values, `documentContent` at index 5 is absent.
    if (std::string_view(n) == name) return i < j.size() ? &j[i] : nullptr;
    ++i;
  }
  return nullptr;
}

const json& need(const json& j, std::initializer_list<const char*> names, const char* name) {
  const json* v = field(j, names, name);
  if (!v) throw std::invalid_argument(fmt::format("missing field `{}`", name));
  return *v;
}

// The counts apply to the array form alone: a plan takes five to seven values, as its last two are
// optional. An object passes at any size, and `need` reports what it lacks.
void check_shape(const json& j, std::string_view type, std::size_t fields, std::size_t required) {
  if (j.is_array()) {
    if (j.size() < required || j.size() > fields)
      throw std::invalid_argument(fmt::format("invalid length {}, expected {} with {} elements", j.size(), type, fields));
  } else if (!j.is_object()) {
    invalid_type(j, type);
  }
}

std::string text_of(const json& v) {
  if (!v.is_string()) invalid_type(v, "a string");
  return v.get<std::string>();
}

// An absent field and an explicit null both give no content, while an empty string is kept as
// content.
std::optional<std::string> optional_text(const json* v) {
  if (!v || v->is_null()) return std::nullopt;
  return text_of(*v);
}

Move read_move(const json& j) {
  static const std::initializer_list<const char*> kNames = {"source", "target", "kind"};
  check_shape(j, "struct Move", 3, 3);
  Move m;
  m.source = text_of(need(j, kNames, "source"));
  m.target = text_of(need(j, kNames, "target"));
  auto kind_text = text_of(need(j, kNames, "kind"));
  auto kind = move_kind_from_text(kind_text);
  if (!kind)
    throw std::invalid_argument(fmt::format(
        "unknown variant `{}`, expected one of `document`, `storyMap`, `assets`, `session`, `translation`", kind_text));
  m.kind = *kind;
  return m;
}

}  // namespace

RenamePlan read_rename_plan(std::string_view json_text) {
  PlanSax sax;
  // A handler that stops the parse leaves its reason in `error`, so a repeated field is reported
  // by name.
  if (!json::sax_parse(json_text, &sax) || !sax.error.empty())
    throw std::invalid_argument(sax.error.empty() ? std::string("invalid JSON") : sax.error);
  const json& j = sax.root;
  static const std::initializer_list<const char*> kNames = {"sourcePath",   "targetPath",      "newName",
                                                           "moves",        "fingerprints",    "documentContent",
                                                           "sessionContent"};
  check_shape(j, "struct Plan", 7, 5);
  RenamePlan plan;
  plan.source_path = text_of(need(j, kNames, "sourcePath"));
  plan.target_path = text_of(need(j, kNames, "targetPath"));
  plan.new_name = text_of(need(j, kNames, "newName"));
  const auto& moves = need(j, kNames, "moves");
  if (!moves.is_array()) invalid_type(moves, "a sequence");
  for (const auto& m : moves) plan.moves.push_back(read_move(m));
  const auto& prints = need(j, kNames, "fingerprints");
  // Has to be an object even when the plan itself is an array, because its keys are the paths.
  if (!prints.is_object()) invalid_type(prints, "a map");
  for (const auto& [path, print] : prints.items()) plan.fingerprints[std::filesystem::path(path)] = text_of(print);
  plan.document_content = optional_text(field(j, kNames, "documentContent"));
  plan.session_content = optional_text(field(j, kNames, "sessionContent"));
  return plan;
}

}  // namespace tessmarch::projects
