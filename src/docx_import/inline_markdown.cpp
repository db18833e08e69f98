/*
 * Turns the runs of a paragraph into inline Markdown. SegmentCollector walks the children, enters
 * inline containers and gathers run text with its look into segments; segment_markdown then
 * escapes each one and wraps it in markers. One FieldState lives as long as the collector, since a
 * field's marks usually sit in different runs. flat_text is the fallback without formatting for
 * nesting past kMaxNesting, and its result has yet to be escaped. escape_line_starts is left to
 * the caller and has to come after escape_text, or its backslashes would be doubled.
 */
#include "docx_import/inline_markdown.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "docx_import/text_trim.hpp"
#include "docx_import/wordml.hpp"

namespace tessmarch::docx_import {

namespace {

// Decides whether neighbouring runs may be joined. Equality is defaulted, so a new field takes
// part in that test by itself.
struct Look {
  bool strike = false;
  bool italic = false;
  bool bold = false;
  bool code = false;
  friend bool operator==(const Look&, const Look&) = default;
};

struct Segment {
  Look look;
  std::string text;
};

// All are ASCII, so a bytewise search never hits part of a longer UTF-8 character. The backslash
// is handled apart in escape_text.
constexpr std::string_view kEscapedAnywhere = "`*_[]$~^=<|";

// Expects a code point already checked by symbol_text: no surrogate, nothing above U+10FFFF.
// U+00B7 takes the second branch and gives the bytes C2 B7.
void append_utf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Symbol fonts place their glyphs at U+F000 + the character's code.
std::string symbol_text(const pugi::xml_node& sym) {
  std::string_view hex = attribute(sym, "char").value();
  // At most six digits keep cp within 24 bits, so the sum below cannot overflow.
  if (hex.empty() || hex.size() > 6) return {};
  std::uint32_t cp = 0;
  for (char c : hex) {
    int digit = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
    if (digit < 0) return {};
    cp = cp * 16 + static_cast<std::uint32_t>(digit);
  }
  // F0B7 becomes B7, the middle dot, while F000 becomes 0 and is dropped by the next test.
  if (cp >= 0xF000 && cp <= 0xF0FF) cp -= 0xF000;
  if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {};
  std::string out;
  append_utf8(out, cp);
  return out;
}

Look run_look(const pugi::xml_node& run) {
  auto properties = child(run, "rPr");
  Look look;
  if (!properties) return look;
  look.strike = property_on(properties, "strike") || property_on(properties, "dstrike");
  look.italic = property_on(properties, "i") || property_on(properties, "iCs");
  look.bold = property_on(properties, "b") || property_on(properties, "bCs");
  // Raised or lowered text comes out as a code span, see segment_markdown.
  look.code = static_cast<bool>(child(properties, "vertAlign"));
  return look;
}

// Field codes: what lies between a field's begin and separate marks is its instruction,
// which the reader never sees; the result after separate is kept.
class FieldState {
 public:
  void mark(std::string_view type) {
    if (type == "begin") {
      open_.push_back(true);
    } else if (type == "separate") {
      // A separate or end mark without an open field is ignored.
      if (!open_.empty()) open_.back() = false;
    } else if (type == "end") {
      if (!open_.empty()) open_.pop_back();
    }
  }
  // Looks at all open fields, not just the innermost: after begin, begin, separate, the inner
  // result is still part of the outer instruction and stays hidden.
  bool in_instruction() const { return std::find(open_.begin(), open_.end(), true) != open_.end(); }

 private:
  // One entry for each open field, innermost last; true while the field is still in its
  // instruction.
  std::vector<bool> open_;
};

std::string run_text(const pugi::xml_node& run, FieldState& fields) {
  std::string raw;
  for (auto c : run.children()) {
    if (c.type() != pugi::node_element) continue;
    auto name = local_name(c);
    if (name == "fldChar") {
      // Marks are followed even while text is hidden; otherwise the separate mark that ends an
      // instruction would go unseen.
      fields.mark(attribute(c, "fldCharType").value());
      continue;
    }
    if (fields.in_instruction()) continue;
    if (name == "t") raw += c.text().get();
    else if (name == "sym") raw += symbol_text(c);
    else if (name == "tab" || name == "ptab") raw += '\t';
    else if (name == "br" || name == "cr") raw += '\n';
    else if (name == "drawing") raw += "[image]";
    else if (name == "pict") raw += "[shape]";
    else if (name == "footnoteReference") raw += "[footnote]";
  }
  return raw;
}

// The elements children_of walks into. Names that are neither listed here nor handled there are
// dropped with their content, which is how del and moveFrom leave the output.
bool is_inline_container(std::string_view name) {
  return name == "ins" || name == "moveTo" || name == "hyperlink" || name == "smartTag" || name == "customXml" ||
         name == "fldSimple" || name == "dir" || name == "bdo" || name == "sdtContent" || name == "p";
}

// For flat_text, which works the other way round: it walks into everything but these.
bool is_skipped(std::string_view name) {
  return name == "del" || name == "moveFrom" || name == "instrText" || name == "delText" || name == "rPr" ||
         name == "pPr" || name == "sdtPr" || name == "sdtEndPr";
}

class SegmentCollector {
 public:
  void children_of(const pugi::xml_node& node, int depth) {
    for (auto c : node.children()) {
      if (c.type() != pugi::node_element) continue;
      auto name = local_name(c);
      if (name == "r") {
        add(run_look(c), run_text(c, fields_));
      } else if (name == "sdt") {
        if (auto content = child(c, "sdtContent")) descend(content, depth);
      } else if (is_inline_container(name)) {
        descend(c, depth);
      }
    }
  }

  std::vector<Segment> take() { return std::move(segments_); }

 private:
  void descend(const pugi::xml_node& node, int depth) {
    if (depth + 1 > kMaxNesting) {
      // Passed on unescaped, as segment_markdown escapes it later. The looks of the inner runs are
      // lost.
      add(Look{}, flat_text(node));
      return;
    }
    children_of(node, depth + 1);
  }

  void add(Look look, std::string text) {
    if (text.empty()) return;
    // Word splits runs at every edit; the same look continues the last segment.
    if (!segments_.empty() && segments_.back().look == look) segments_.back().text += text;
    else segments_.push_back({look, std::move(text)});
  }

  FieldState fields_;
  std::vector<Segment> segments_;
};

std::size_t longest_backtick_run(std::string_view text) {
  std::size_t longest = 0, current = 0;
  for (char c : text) {
    current = c == '`' ? current + 1 : 0;
    longest = std::max(longest, current);
  }
  return longest;
}

// A code span whose fence no backtick run inside can close; a space pads text that
// begins or ends with a backtick or with a space on both ends, which Markdown would strip.
std::string code_span(std::string_view text) {
  // One backtick more than the longest run inside: a``b holds a run of 2 and gets a fence of 3.
  // The text must not be empty, since its first and last characters are read below.
  std::string fence(longest_backtick_run(text) + 1, '`');
  bool pad = text.front() == '`' || text.back() == '`' ||
             (text.size() > 1 && text.front() == ' ' && text.back() == ' ');
  std::string out = fence;
  if (pad) out += ' ';
  out += text;
  if (pad) out += ' ';
  out += fence;
  return out;
}

std::string segment_markdown(const Segment& segment) {
  std::string text;
  if (segment.look.code) {
    // Inside a code span nothing is syntax, so nothing is escaped; emphasis goes outside it.
    std::string_view raw = segment.text;
    // White space at the ends stays outside the code span, and white space alone gets no span, so
    // code_span is called with at least one character.
    auto first = raw.find_first_not_of(" \t\n");
    if (first == std::string_view::npos) text = segment.text;
    else {
      auto last = raw.find_last_not_of(" \t\n");
      text = std::string(raw.substr(0, first)) + code_span(raw.substr(first, last - first + 1)) +
             std::string(raw.substr(last + 1));
    }
  } else {
    text = escape_text(segment.text);
  }
  // The order nests strike inside italic inside bold: x with all three becomes ***~~x~~***.
  if (segment.look.strike) text = wrap_markers(text, "~~", "~~");
  if (segment.look.italic) text = wrap_markers(text, "*", "*");
  if (segment.look.bold) text = wrap_markers(text, "**", "**");
  return text;
}

}  // namespace

std::string wrap_markers(std::string_view text, std::string_view open, std::string_view close) {
  // Markdown does not let emphasis open before a space or close after one, so " x " in bold
  // becomes " **x** ". Text with an empty core returns unchanged, without markers around nothing.
  auto [begin, end] = core_bounds(text);
  if (begin == end) return std::string(text);
  std::string out(text.substr(0, begin));
  out += open;
  out += text.substr(begin, end - begin);
  out += close;
  out += text.substr(end);
  return out;
}

std::string escape_text(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (char c : text) {
    if (c == '\\') out += "\\\\";
    else if (kEscapedAnywhere.find(c) != std::string_view::npos) (out += '\\') += c;
    else out += c;
  }
  return out;
}

std::string escape_line_starts(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 4);
  std::size_t line = 0;
  while (line <= text.size()) {
    auto end = text.find('\n', line);
    std::string_view current = text.substr(line, end == std::string_view::npos ? std::string_view::npos : end - line);
    std::size_t i = current.find_first_not_of(" \t");
    if (i != std::string_view::npos) {
      char c = current[i];
      if (c == '#' || c == '>' || c == '-' || c == '+') {
        out += current.substr(0, i);
        out += '\\';
        out += current.substr(i);
      } else if (c >= '0' && c <= '9') {
        std::size_t j = i;
        while (j < current.size() && current[j] >= '0' && current[j] <= '9') ++j;
        // The backslash goes before the dot, since Markdown has no escape for a digit: "12. May"
        // becomes "12\. May", while "2024 was" is left alone.
        if (j < current.size() && (current[j] == '.' || current[j] == ')')) {
          out += current.substr(0, j);
          out += '\\';
          out += current.substr(j);
        } else {
          out += current;
        }
      } else {
        out += current;
      }
    } else {
      out += current;
    }
    if (end == std::string_view::npos) break;
    out += '\n';
    line = end + 1;
  }
  return out;
}

std::string run_markdown(const pugi::xml_node& run) {
  // Starts fresh, so field marks in earlier runs have no effect here.
  FieldState fields;
  std::string raw = run_text(run, fields);
  if (raw.empty()) return {};
  return segment_markdown({run_look(run), std::move(raw)});
}

std::string paragraph_markdown(const pugi::xml_node& paragraph, int depth) {
  SegmentCollector collector;
  collector.children_of(paragraph, depth);
  std::string out;
  for (const auto& segment : collector.take()) out += segment_markdown(segment);
  return out;
}

std::string flat_text(const pugi::xml_node& root) {
  std::string out;
  pugi::xml_node node = root.first_child();
  // Depth-first walk that climbs by parent links and so needs no stack. The tests against root
  // keep it from leaving the subtree through root's own siblings.
  while (node && node != root) {
    bool skip = node.type() == pugi::node_element && is_skipped(local_name(node));
    if (!skip && is(node, "t")) out += node.text().get();
    else if (!skip && (is(node, "tab") || is(node, "br"))) out += ' ';
    // A skipped element is not entered, so its whole subtree is passed over.
    if (!skip && node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node && node != root && !node.next_sibling()) node = node.parent();
    if (node && node != root) node = node.next_sibling();
  }
  return out;
}

}  // namespace tessmarch::docx_import
