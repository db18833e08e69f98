/*
 * Turns the bytes of a streamed answer into items in two steps. SseEventBuffer::push_chunk gathers
 * bytes into lines and joins an event's data lines at the blank line that ends it;
 * sse::decode_event then reads one such event as JSON and returns the text, reasoning, usage and
 * finish in it. The buffer carries state between chunks, so each stream needs its own, fed in
 * order, while decode_event keeps nothing.
 */
#include "ai/sse.hpp"

#include <limits>

#include <nlohmann/json.hpp>

#include "platform/text/unicode_text.hpp"
#include "platform/text/utf8.hpp"

namespace tessmarch::ai {

// Chunks may break anywhere: "data: he" returns no event, and a following "llo" with two line
// feeds returns "data: hello".
Result<std::vector<std::string>> SseEventBuffer::push_chunk(std::string_view bytes) {
  pending_.append(bytes);
  // The size is taken before any line is read, so one oversized chunk fails even if it consists of
  // short lines. An error leaves the bytes in place, so the stream cannot be carried on after one.
  if (pending_.size() > kMaxPendingBytes) return tessmarch::Error(kInvalidStreamEncoding);
  std::vector<std::string> events;
  std::size_t start = 0;
  for (;;) {
    const auto lf = pending_.find('\n', start);
    if (lf == std::string::npos) break;
    std::string_view line(pending_.data() + start, lf + 1 - start);
    start = lf + 1;
    // Checked by line and not by chunk, since a chunk may end inside a multi-byte character,
    // whereas a line feed byte is never part of one.
    if (!text::is_valid_utf8(line)) return tessmarch::Error(kInvalidStreamEncoding);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (line.empty()) {
      if (data_lines_.empty()) continue;
      // The prefix is put back because decode_event expects it. Data lines "a" and "b" become
      // "data: a", a line feed and "b".
      std::string event = "data: ";
      for (std::size_t i = 0; i < data_lines_.size(); ++i) {
        if (i) event += '\n';
        event += data_lines_[i];
      }
      events.push_back(std::move(event));
      data_lines_.clear();
      data_bytes_ = 0;
    } else if (line.size() >= 5 && line.starts_with("data:")) {
      auto value = line.substr(5);
      // One space belongs to the format; further ones are data.
      if (value.starts_with(' ')) value.remove_prefix(1);
      data_bytes_ += value.size();
      if (data_bytes_ > kMaxEventBytes) return tessmarch::Error(kInvalidStreamEncoding);
      data_lines_.emplace_back(value);
    }
  }
  // Erased once after the loop, because start and the views of the lines refer to the buffer as it
  // was. An unfinished line stays for the next chunk.
  pending_.erase(0, start);
  return events;
}

namespace sse {

namespace {

using nlohmann::json;
using namespace sse_item;

const json* find(const json* object, std::string_view name) {
  if (!object || !object->is_object()) return nullptr;
  auto it = object->find(name);
  return it == object->end() ? nullptr : &*it;
}

const std::string* string_at(const json* object, std::string_view name) {
  const json* v = find(object, name);
  return v && v->is_string() ? &v->get_ref<const std::string&>() : nullptr;
}

// Skips UTF-8 continuation bytes, so a character of two to four bytes counts once.
std::uint64_t code_points(const std::string& text) {
  std::uint64_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Zero is a valid count here, and there is no upper bound.
std::optional<std::uint64_t> token_count(const json* v) {
  if (!v) return std::nullopt;
  if (v->is_number_unsigned()) return v->get<std::uint64_t>();
  if (v->is_number_integer() && v->get<std::int64_t>() >= 0) return static_cast<std::uint64_t>(v->get<std::int64_t>());
  return std::nullopt;
}

Usage usage_of(const json* usage, std::string_view input_name, std::string_view output_name) {
  return {token_count(find(usage, input_name)), token_count(find(usage, output_name))};
}

// The further usage reading accepts both spellings of each count.
Usage usage_either(const json& usage) {
  const json* in = find(&usage, "input_tokens");
  if (!in) in = find(&usage, "prompt_tokens");
  const json* out = find(&usage, "output_tokens");
  if (!out) out = find(&usage, "completion_tokens");
  return {token_count(in), token_count(out)};
}

}  // namespace

// Items come in a fixed order: reasoning if there is any, the primary item, then a finish and
// usage found beside it. The primary item may be Nothing.
std::vector<SseItem> decode_event(ProviderKind kind, std::string_view line) {
  if (line.size() < 5 || !line.starts_with("data:")) return {Nothing{}};
  const auto payload = text::trim_white_space(line.substr(5));
  if (payload == "[DONE]") return {Stop{}};
  json value = json::parse(payload, nullptr, false);
  if (value.is_discarded()) return {sse_item::Error{"bad_response"}};
  if (value.is_object()) {
    const json* error = find(&value, "error");
    const std::string* type = string_at(&value, "type");
    // An "error" member that is null does not make the event a failure.
    if ((error && !error->is_null()) || (type && *type == "error")) return {sse_item::Error{"bad_response"}};
  }

  const bool anthropic = kind == ProviderKind::kAnthropic;
  const std::string* type = string_at(&value, "type");
  const json* choice = nullptr;
  if (!anthropic) {
    const json* choices = find(&value, "choices");
    if (choices && choices->is_array() && !choices->empty()) choice = &(*choices)[0];
  }
  // Without a choice this is null, and the lookups below then find nothing.
  const json* delta = find(anthropic ? &value : choice, "delta");

  SseItem primary = Nothing{};
  if (anthropic) {
    if (type && *type == "message_stop") return {Stop{}};
    if (type && *type == "message_delta") {
      if (const auto* reason = string_at(delta, "stop_reason")) primary = Finish{*reason};
    } else if (type && *type == "message_start") {
      primary = usage_of(find(find(&value, "message"), "usage"), "input_tokens", "output_tokens");
    } else if (type && *type == "content_block_delta") {
      if (const auto* text = string_at(delta, "text")) primary = Text{*text};
    }
  } else {
    const std::string* content = string_at(delta, "content");
    const std::string* reason = string_at(choice, "finish_reason");
    // The order matters when an event holds several of these: content comes first, and what it
    // displaces is appended at the end. Empty content gives way, so "" with the reason "stop"
    // becomes Finish.
    if (content && !content->empty()) {
      primary = Text{*content};
    } else if (reason) {
      primary = Finish{*reason};
    } else if (find(&value, "usage")) {
      primary = usage_of(find(&value, "usage"), "prompt_tokens", "completion_tokens");
    }
  }

  std::optional<std::uint64_t> reasoning;
  if (anthropic) {
    if (type && *type == "content_block_delta") {
      const auto* delta_type = string_at(delta, "type");
      if (delta_type && *delta_type == "thinking_delta") {
        const auto* thinking = string_at(delta, "thinking");
        // A thinking delta without text still yields a Reasoning item, with length 0.
        reasoning = thinking ? code_points(*thinking) : 0;
      }
    }
  } else if (const auto* rc = string_at(delta, "reasoning_content"); rc && !rc->empty()) {
    // The first non-empty form is the one counted, so the same reasoning sent under two names is
    // not added up twice.
    reasoning = code_points(*rc);
  } else if (const auto* r = string_at(delta, "reasoning"); r && !r->empty()) {
    reasoning = code_points(*r);
  } else if (const json* details = find(delta, "reasoning_details");
             details && details->is_array() && !details->empty()) {
    std::uint64_t sum = 0;
    for (const auto& d : *details) {
      // A part that has both counts its text and not its summary.
      if (const auto* t = string_at(&d, "text")) sum += code_points(*t);
      else if (const auto* s = string_at(&d, "summary")) sum += code_points(*s);
    }
    reasoning = sum;
  }

  std::vector<SseItem> items;
  if (reasoning) items.push_back(Reasoning{*reasoning});
  const bool primary_finish = std::holds_alternative<Finish>(primary);
  const bool primary_usage = std::holds_alternative<Usage>(primary);
  items.push_back(std::move(primary));
  // Skipped when the primary item is already the finish, which would otherwise appear twice.
  // Content "Hi" with a finish reason and a usage object gives Text, Finish and Usage.
  if (!primary_finish) {
    const auto* reason = anthropic ? string_at(delta, "stop_reason") : string_at(choice, "finish_reason");
    if (reason) items.push_back(Finish{*reason});
  }
  // This is also how the usage of an Anthropic message_delta gets out when its stop reason has
  // taken the primary place.
  if (!primary_usage) {
    const json* usage = anthropic && type && *type == "message_start" ? find(find(&value, "message"), "usage")
                                                                       : find(&value, "usage");
    if (usage && usage->is_object()) items.push_back(usage_either(*usage));
  }
  return items;
}

}  // namespace sse

}  // namespace tessmarch::ai
