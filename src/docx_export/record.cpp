/*
 * Reads an export record from JSON, throwing std::invalid_argument at the first thing that does
 * not fit. Each struct has a table of fields, and read_struct walks it for both the object and the
 * positional array form; the functions in the table call the readers of nested records, so control
 * goes down from document to boards, columns, cards, blocks and runs. A block first has its tag
 * turned into an index, which picks the table. Readers build a fresh value, and from_json assigns
 * it only when the whole read has succeeded.
 */
#include "docx_export/record.hpp"

#include <array>
#include <limits>
#include <stdexcept>
#include <string_view>

#include <fmt/format.h>

#include "platform/text/json_value_text.hpp"

namespace tessmarch::docx_export {

namespace {

using json = nlohmann::json;

[[noreturn]] void fail(std::string message) { throw std::invalid_argument(std::move(message)); }

[[noreturn]] void invalid_type(const json& found, std::string_view expected) {
  fail(fmt::format("invalid type: {}, expected {}", text::describe_json_value(found), expected));
}

std::string elements(std::size_t count) { return fmt::format("{} element{}", count, count == 1 ? "" : "s"); }

// Blocks are read the way a tagged union is: the whole block is taken first and its
// fields read from that copy. That only changes the text for an array that is too
// long, which is told as the sequence's length, not the array's.
struct Place {
  // Set by read_variant and handed down through rows, cells and runs, so records nested in a block
  // report an overlong array in the same words as the block.
  bool in_block = false;
};

std::string read_string(const json& v) {
  if (!v.is_string()) invalid_type(v, "a string");
  return v.get<std::string>();
}

bool read_bool(const json& v) {
  if (!v.is_boolean()) invalid_type(v, "a boolean");
  return v.get<bool>();
}

// Accepts integers only: a value such as 1.0 is refused as a wrong type, and 256 read as `u8`
// gives "invalid value: integer `256`, expected u8".
template <class T>
T read_unsigned(const json& v, std::string_view name) {
  if (v.type() == json::value_t::number_unsigned) {
    auto value = v.get<std::uint64_t>();
    if (value > std::numeric_limits<T>::max())
      fail(fmt::format("invalid value: integer `{}`, expected {}", value, name));
    return static_cast<T>(value);
  }
  // Parsed text gives this type only for negative numbers, but JSON built from signed C++ integers
  // can hold a positive value here too.
  if (v.type() == json::value_t::number_integer) {
    auto value = v.get<std::int64_t>();
    if (value < 0) fail(fmt::format("invalid value: integer `{}`, expected {}", value, name));
    if (static_cast<std::uint64_t>(value) > std::numeric_limits<T>::max())
      fail(fmt::format("invalid value: integer `{}`, expected {}", value, name));
    return static_cast<T>(value);
  }
  invalid_type(v, name);
}

// Null becomes an empty optional. An absent key does not get here: read_struct leaves the member
// as it was initialised.
template <class T, class Read>
std::optional<T> read_optional(const json& v, Read read) {
  if (v.is_null()) return std::nullopt;
  return read(v);
}

std::optional<std::string> text(const json& v) { return read_optional<std::string>(v, read_string); }

// Zero passes, and picture_size treats a zero hint as no hint.
std::optional<std::uint32_t> pixels(const json& v) {
  return read_optional<std::uint32_t>(v, [](const json& x) { return read_unsigned<std::uint32_t>(x, "u32"); });
}

template <class T, class Read>
std::vector<T> read_sequence(const json& v, Read read) {
  if (!v.is_array()) invalid_type(v, "a sequence");
  std::vector<T> out;
  out.reserve(v.size());
  for (const auto& item : v) out.push_back(read(item));
  return out;
}

// Governs only what happens when a field is absent. Whether null is accepted is decided by the
// field's `read` function; those built on read_bool, for instance, refuse it.
enum class Presence {
  kRequired,
  kOptional,   // absent or null in an object; a positional array must still hold it
  kDefaulted,  // may be absent in both forms; null is refused
};

template <class T>
struct Field {
  std::string_view name;
  Presence presence;
  // A plain function pointer lets the tables be constexpr but rules out captures, so `place` is
  // passed as an argument.
  void (*read)(const json& value, T& out, Place place);
};

// One struct record in its object form (unknown keys ignored, fields read in key
// order, then missing ones reported in declared order) or its positional form.
// `first` skips the tag of a block given as an array.
template <class T, std::size_t N>
void read_struct(const json& j, T& out, std::string_view description, const std::array<Field<T>, N>& fields,
                 Place place, std::size_t first = 0) {
  if (j.is_object()) {
    std::array<bool, N> seen{};
    // Present fields are read before missing ones are looked for, so a run of {"bold": 1} fails on
    // the type of `bold`, not on the missing `text`.
    for (const auto& [key, value] : j.items()) {
      for (std::size_t i = 0; i < N; ++i) {
        // A key without an entry falls through the loop. The `type` key of a block is passed over
        // this way, so it need not be removed first.
        if (fields[i].name != key) continue;
        fields[i].read(value, out, place);
        seen[i] = true;
        break;
      }
    }
    for (std::size_t i = 0; i < N; ++i)
      if (!seen[i] && fields[i].presence == Presence::kRequired)
        fail(fmt::format("missing field `{}`", fields[i].name));
    return;
  }
  if (j.is_array()) {
    // Cannot wrap: `first` is 1 only for a block array, which read_block has found to be
    // non-empty.
    const std::size_t given = j.size() - first;
    for (std::size_t i = 0; i < N; ++i) {
      if (i < given) {
        fields[i].read(j[first + i], out, place);
      } else if (fields[i].presence != Presence::kDefaulted) {
        // The length told is the index of the field that is lacking. A run given as ["a"] skips
        // the four defaulted flags and stops at `link`: "invalid length 5, expected struct
        // DocxExportRun with 6 elements".
        fail(fmt::format("invalid length {}, expected {} with {}", i, description, elements(N)));
      }
    }
    // Checked last, so a bad value among the first N is reported instead. The block ["code", "x",
    // "y"] gives "invalid length 2, expected 1 element in sequence", without counting the tag; a
    // card of three elements gives "invalid length 3, expected fewer elements in array".
    if (given > N) {
      if (place.in_block) fail(fmt::format("invalid length {}, expected {} in sequence", given, elements(N)));
      fail(fmt::format("invalid length {}, expected fewer elements in array", j.size()));
    }
    return;
  }
  invalid_type(j, description);
}

DocxExportRun read_run(const json& j, Place place);
Runs read_runs(const json& v, Place place) {
  return read_sequence<DocxExportRun>(v, [place](const json& item) { return read_run(item, place); });
}

DocxExportRun read_run(const json& j, Place place) {
  // The order of the rows is the order of the positional form and of the search for missing
  // fields, so moving one changes which arrays are accepted. The array's size must equal the
  // number of rows: a larger one would add entries with a null `read`.
  static constexpr std::array<Field<DocxExportRun>, 6> kFields{{
      {"text", Presence::kRequired, [](const json& v, DocxExportRun& r, Place) { r.text = read_string(v); }},
      {"bold", Presence::kDefaulted, [](const json& v, DocxExportRun& r, Place) { r.bold = read_bool(v); }},
      {"italic", Presence::kDefaulted, [](const json& v, DocxExportRun& r, Place) { r.italic = read_bool(v); }},
      {"code", Presence::kDefaulted, [](const json& v, DocxExportRun& r, Place) { r.code = read_bool(v); }},
      {"strike", Presence::kDefaulted, [](const json& v, DocxExportRun& r, Place) { r.strike = read_bool(v); }},
      {"link", Presence::kOptional,
       [](const json& v, DocxExportRun& r, Place) { r.link = text(v); }},
  }};
  DocxExportRun run;
  read_struct(j, run, "struct DocxExportRun", kFields, place);
  return run;
}

DocxExportTableRow read_row(const json& j, Place place) {
  static constexpr std::array<Field<DocxExportTableRow>, 2> kFields{{
      {"header", Presence::kDefaulted,
       [](const json& v, DocxExportTableRow& r, Place) { r.header = read_bool(v); }},
      {"cells", Presence::kRequired,
       [](const json& v, DocxExportTableRow& r, Place p) {
         r.cells = read_sequence<Runs>(v, [p](const json& cell) { return read_runs(cell, p); });
       }},
  }};
  DocxExportTableRow row;
  read_struct(j, row, "struct DocxExportTableRow", kFields, place);
  return row;
}

// The index of a tag here is the case number in read_block_variant, so both must be changed
// together.
constexpr std::array<std::string_view, 7> kBlockTags{"heading", "paragraph", "listItem", "code",
                                                     "quote",   "table",     "image"};

// `Place{true}` marks everything below as read from a block. The return turns the concrete block
// into the variant alternative of its type.
template <class Block, std::size_t N>
DocxExportBlock read_variant(const json& j, std::string_view description, const std::array<Field<Block>, N>& fields,
                             std::size_t first) {
  Block block;
  read_struct(j, block, description, fields, Place{true}, first);
  return block;
}

// `tag` must come from block_tag. The default case stands for `image`, index 6, so a tag added to
// the list without its own case would be read as an image.
DocxExportBlock read_block_variant(std::size_t tag, const json& j, std::size_t first) {
  switch (tag) {
    case 0: {
      static constexpr std::array<Field<HeadingBlock>, 2> kFields{{
          {"level", Presence::kRequired,
           [](const json& v, HeadingBlock& b, Place) { b.level = read_unsigned<std::uint8_t>(v, "u8"); }},
          {"runs", Presence::kRequired, [](const json& v, HeadingBlock& b, Place p) { b.runs = read_runs(v, p); }},
      }};
      return read_variant(j, "struct variant DocxExportBlock::Heading", kFields, first);
    }
    case 1: {
      static constexpr std::array<Field<ParagraphBlock>, 1> kFields{{
          {"runs", Presence::kRequired,
           [](const json& v, ParagraphBlock& b, Place p) { b.runs = read_runs(v, p); }},
      }};
      return read_variant(j, "struct variant DocxExportBlock::Paragraph", kFields, first);
    }
    case 2: {
      // An array must hold `listId` even when there is none, as in ["listItem", false, 0, null,
      // []].
      static constexpr std::array<Field<ListItemBlock>, 4> kFields{{
          {"ordered", Presence::kRequired,
           [](const json& v, ListItemBlock& b, Place) { b.ordered = read_bool(v); }},
          {"level", Presence::kRequired,
           [](const json& v, ListItemBlock& b, Place) { b.level = read_unsigned<std::uint8_t>(v, "u8"); }},
          {"listId", Presence::kOptional,
           [](const json& v, ListItemBlock& b, Place) {
             b.list_id = read_optional<std::uint64_t>(
                 v, [](const json& x) { return read_unsigned<std::uint64_t>(x, "u64"); });
           }},
          {"runs", Presence::kRequired, [](const json& v, ListItemBlock& b, Place p) { b.runs = read_runs(v, p); }},
      }};
      return read_variant(j, "struct variant DocxExportBlock::ListItem", kFields, first);
    }
    case 3: {
      static constexpr std::array<Field<CodeBlock>, 1> kFields{{
          {"text", Presence::kRequired, [](const json& v, CodeBlock& b, Place) { b.text = read_string(v); }},
      }};
      return read_variant(j, "struct variant DocxExportBlock::Code", kFields, first);
    }
    case 4: {
      static constexpr std::array<Field<QuoteBlock>, 1> kFields{{
          {"runs", Presence::kRequired, [](const json& v, QuoteBlock& b, Place p) { b.runs = read_runs(v, p); }},
      }};
      return read_variant(j, "struct variant DocxExportBlock::Quote", kFields, first);
    }
    case 5: {
      static constexpr std::array<Field<TableBlock>, 1> kFields{{
          {"rows", Presence::kRequired,
           [](const json& v, TableBlock& b, Place p) {
             b.rows = read_sequence<DocxExportTableRow>(v, [p](const json& row) { return read_row(row, p); });
           }},
      }};
      return read_variant(j, "struct variant DocxExportBlock::Table", kFields, first);
    }
    default: {
      // No field is required, so an object with only its tag is accepted as an image. The array
      // ["image"] fails, since optional fields must be present there.
      static constexpr std::array<Field<ImageBlock>, 5> kFields{{
          {"path", Presence::kOptional, [](const json& v, ImageBlock& b, Place) { b.path = text(v); }},
          {"dataBase64", Presence::kOptional, [](const json& v, ImageBlock& b, Place) { b.data_base64 = text(v); }},
          {"widthPx", Presence::kOptional, [](const json& v, ImageBlock& b, Place) { b.width_px = pixels(v); }},
          {"heightPx", Presence::kOptional, [](const json& v, ImageBlock& b, Place) { b.height_px = pixels(v); }},
          {"alt", Presence::kOptional, [](const json& v, ImageBlock& b, Place) { b.alt = text(v); }},
      }};
      return read_variant(j, "struct variant DocxExportBlock::Image", kFields, first);
    }
  }
}

// The match is exact and case-sensitive: `listitem` is an unknown variant.
std::size_t block_tag(const json& tag) {
  if (!tag.is_string()) invalid_type(tag, "variant identifier");
  const auto& name = tag.get_ref<const std::string&>();
  for (std::size_t i = 0; i < kBlockTags.size(); ++i)
    if (kBlockTags[i] == name) return i;
  fail(fmt::format("unknown variant `{}`, expected one of `heading`, `paragraph`, `listItem`, `code`, `quote`, "
                   "`table`, `image`",
                   name));
}

DocxExportBlock read_block(const json& j) {
  if (j.is_object()) {
    // The tag is looked up before any field is read, so a bad tag is reported ahead of a bad field
    // wherever the key stands.
    auto tag = j.find("type");
    if (tag == j.end()) fail("missing field `type`");
    return read_block_variant(block_tag(*tag), j, 0);
  }
  if (j.is_array()) {
    if (j.empty()) fail("missing field `type`");
    return read_block_variant(block_tag(j[0]), j, 1);
  }
  invalid_type(j, "internally tagged enum DocxExportBlock");
}

DocxExportCard read_card(const json& j) {
  // The positional form is [meta, blocks], with null standing for no meta. read_block takes no
  // `Place`, since read_variant sets it afresh for every block.
  static constexpr std::array<Field<DocxExportCard>, 2> kFields{{
      {"meta", Presence::kOptional,
       [](const json& v, DocxExportCard& c, Place) { c.meta = text(v); }},
      {"blocks", Presence::kRequired,
       [](const json& v, DocxExportCard& c, Place) { c.blocks = read_sequence<DocxExportBlock>(v, read_block); }},
  }};
  DocxExportCard card;
  read_struct(j, card, "struct DocxExportCard", kFields, Place{});
  return card;
}

DocxExportColumn read_column(const json& j) {
  static constexpr std::array<Field<DocxExportColumn>, 2> kFields{{
      {"name", Presence::kRequired, [](const json& v, DocxExportColumn& c, Place) { c.name = read_string(v); }},
      {"cards", Presence::kRequired,
       [](const json& v, DocxExportColumn& c, Place) { c.cards = read_sequence<DocxExportCard>(v, read_card); }},
  }};
  DocxExportColumn column;
  read_struct(j, column, "struct DocxExportColumn", kFields, Place{});
  return column;
}

DocxExportBoard read_board(const json& j) {
  static constexpr std::array<Field<DocxExportBoard>, 2> kFields{{
      {"name", Presence::kRequired, [](const json& v, DocxExportBoard& b, Place) { b.name = read_string(v); }},
      {"columns", Presence::kRequired,
       [](const json& v, DocxExportBoard& b, Place) { b.columns = read_sequence<DocxExportColumn>(v, read_column); }},
  }};
  DocxExportBoard board;
  read_struct(j, board, "struct DocxExportBoard", kFields, Place{});
  return board;
}

}  // namespace

// A run or row converted on its own is read as outside a block, so an overlong array is told by
// its full length.
void from_json(const json& j, DocxExportRun& run) { run = read_run(j, Place{}); }
void from_json(const json& j, DocxExportBlock& block) { block = read_block(j); }
void from_json(const json& j, DocxExportTableRow& row) { row = read_row(j, Place{}); }
void from_json(const json& j, DocxExportCard& card) { card = read_card(j); }
void from_json(const json& j, DocxExportColumn& column) { column = read_column(j); }
void from_json(const json& j, DocxExportBoard& board) { board = read_board(j); }

void from_json(const json& j, DocxExportDocument& document) {
  // `pageSize` and `template` accept any string here; page_setup and template_named fall back to a
  // default for names they do not know.
  static constexpr std::array<Field<DocxExportDocument>, 5> kFields{{
      {"title", Presence::kRequired, [](const json& v, DocxExportDocument& d, Place) { d.title = read_string(v); }},
      {"date", Presence::kOptional, [](const json& v, DocxExportDocument& d, Place) { d.date = text(v); }},
      {"pageSize", Presence::kOptional, [](const json& v, DocxExportDocument& d, Place) { d.page_size = text(v); }},
      {"template", Presence::kOptional,
       [](const json& v, DocxExportDocument& d, Place) { d.template_name = text(v); }},
      {"boards", Presence::kRequired,
       [](const json& v, DocxExportDocument& d, Place) { d.boards = read_sequence<DocxExportBoard>(v, read_board); }},
  }};
  // read_struct fills its target field by field, so a local keeps `document` unchanged if a later
  // field throws.
  DocxExportDocument read;
  read_struct(j, read, "struct DocxExportDocument", kFields, Place{});
  document = std::move(read);
}

}  // namespace tessmarch::docx_export
