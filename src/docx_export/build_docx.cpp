/*
 * Fills a DocxModel from the export record by appending pugixml nodes part by part. build_docx
 * owns the model and lends it to a Builder, whose build() writes styles, numbering, header and
 * footer, then walks boards, columns, cards and blocks, and closes the body with the section
 * settings. Styles, numbering, header, footer, pictures and links each add a relationship to the
 * shared model, and the ids written in the XML must match those entries. Elements are appended as
 * the calls run, so call order is element order, which the WordprocessingML schema prescribes in
 * many places.
 */
#include "docx_export/build_docx.hpp"

#include <string_view>

#include <fmt/format.h>

#include "docx_export/numbering.hpp"
#include "docx_export/picture_size.hpp"
#include "docx_export/templates.hpp"
#include "docx_export/xml_text.hpp"
#include "platform/images/image_codec.hpp"
#include "platform/text/base64.hpp"

namespace tessmarch::docx_export {

namespace {

// Readers compare namespace names as exact strings, so these must stay byte for byte as they are.
constexpr char kMainNs[] = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr char kRelNs[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr char kDrawingNs[] = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
constexpr char kGraphicNs[] = "http://schemas.openxmlformats.org/drawingml/2006/main";
constexpr char kPictureNs[] = "http://schemas.openxmlformats.org/drawingml/2006/picture";
// WordprocessingML takes colours as six hex digits without a leading #.
constexpr char kGrey[] = "666666";
constexpr char kCodeFont[] = "Courier New";
// Past this an image is not decoded at all; the file may be no larger either.
constexpr std::uint64_t kMaxPicturePixels = 100'000'000;

pugi::xml_node child(pugi::xml_node parent, const char* name) { return parent.append_child(name); }

// The value is copied into a std::string because pugixml wants a terminated C string and a
// string_view need not be one; pugixml keeps its own copy, so the temporary may go.
pugi::xml_node with_val(pugi::xml_node parent, const char* name, std::string_view value) {
  auto node = parent.append_child(name);
  node.append_attribute("w:val").set_value(std::string(value).c_str());
  return node;
}
// Smaller integers such as uint8_t levels and uint32_t ids widen into this overload, while string
// literals pick the string_view one.
pugi::xml_node with_val(pugi::xml_node parent, const char* name, std::uint64_t value) {
  auto node = parent.append_child(name);
  node.append_attribute("w:val").set_value(static_cast<unsigned long long>(value));
  return node;
}

void set_attr(pugi::xml_node node, const char* name, std::string_view value) {
  node.append_attribute(name).set_value(std::string(value).c_str());
}
void set_attr(pugi::xml_node node, const char* name, std::uint64_t value) {
  node.append_attribute(name).set_value(static_cast<unsigned long long>(value));
}

// Starts a part: the XML declaration has to be the first node, then the root element with its
// namespaces. The drawing prefixes are asked for only by the main document, the one part that
// holds pictures.
pugi::xml_node root(pugi::xml_document& doc, const char* name, bool drawing_namespaces = false) {
  auto decl = doc.prepend_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  decl.append_attribute("standalone") = "yes";
  auto node = doc.append_child(name);
  set_attr(node, "xmlns:w", kMainNs);
  set_attr(node, "xmlns:r", kRelNs);
  if (drawing_namespaces) {
    set_attr(node, "xmlns:wp", kDrawingNs);
    set_attr(node, "xmlns:a", kGraphicNs);
    set_attr(node, "xmlns:pic", kPictureNs);
  }
  return node;
}

// Without xml:space="preserve" a reader may drop spaces at either end of the text, so "one "
// followed by a bold "two" would run together as "onetwo".
void add_text(pugi::xml_node run, std::string_view text) {
  auto t = child(run, "w:t");
  set_attr(t, "xml:space", "preserve");
  t.text().set(xml_text(text).c_str());
}

void add_font(pugi::xml_node rpr, std::string_view font) { set_attr(child(rpr, "w:rFonts"), "w:ascii", font); }
// The Cs element is the same switch for complex scripts such as Arabic and Hebrew, which ignore
// the plain one; italic and size are paired likewise.
void add_bold(pugi::xml_node rpr) {
  child(rpr, "w:b");
  child(rpr, "w:bCs");
}
void add_italic(pugi::xml_node rpr) {
  child(rpr, "w:i");
  child(rpr, "w:iCs");
}
// Sizes are in half-points, so 16 means 8 pt.
void add_size(pugi::xml_node rpr, std::uint32_t size) {
  with_val(rpr, "w:sz", size);
  with_val(rpr, "w:szCs", size);
}

// A paragraph, with its style when it has one.
pugi::xml_node add_paragraph(pugi::xml_node body, std::string_view style = {}) {
  auto p = child(body, "w:p");
  if (!style.empty()) with_val(child(p, "w:pPr"), "w:pStyle", style);
  return p;
}

pugi::xml_node plain_run(pugi::xml_node paragraph, std::string_view text) {
  auto r = child(paragraph, "w:r");
  add_text(r, text);
  return r;
}

// The last path segment names the kind: "image" gives ".../2006/relationships/image".
std::string relationship_type(std::string_view last) {
  return fmt::format("http://schemas.openxmlformats.org/officeDocument/2006/relationships/{}", last);
}

// Writes one document into one model. It keeps references to the record, the reader and the model,
// so all three must outlive it. build() may run only once per model, since a second run would
// append a second root to each part and repeat the relationships.
class Builder {
 public:
  Builder(const DocxExportDocument& document, const ImageFileReader& read_image_file, DocxModel& model)
      : document_(document),
        read_image_file_(read_image_file),
        model_(model),
        page_(page_setup(document.page_size)),
        template_(template_named(document.template_name)),
        lists_(document) {}

  void build() {
    // A pugixml node is a light handle into its document, so body_ stays usable while the other
    // parts are filled; it has to be set before any block is added.
    body_ = child(root(model_.document, "w:document", true), "w:body");
    add_styles();
    add_numbering();
    add_header();
    add_footer();
    // An empty title writes no title paragraph here and, in add_header, no header.
    if (!document_.title.empty()) plain_run(add_paragraph(body_, "Title"), document_.title);
    if (document_.date) {
      auto r = child(add_paragraph(body_), "w:r");
      with_val(child(r, "w:rPr"), "w:color", kGrey);
      add_text(r, *document_.date);
    }
    for (const auto& board : document_.boards) {
      plain_run(add_paragraph(body_, "Heading1"), board.name);
      for (const auto& column : board.columns) {
        plain_run(add_paragraph(body_, "Heading2"), column.name);
        for (const auto& card : column.cards) {
          if (card.meta) plain_run(add_paragraph(body_, "CardMeta"), *card.meta);
          // Overload resolution picks the add_block for the block's type, so a new block type in
          // the variant needs its own overload.
          for (const auto& block : card.blocks) std::visit([this](const auto& b) { add_block(b); }, block);
        }
      }
    }
    // w:sectPr has to be the last child of w:body, and it reads has_header, so it comes after both
    // the blocks and add_header.
    add_section();
  }

 private:
  void add_styles() {
    auto styles = root(model_.styles, "w:styles");
    // The defaults carry the template's font, size and spacing for all text; the styles below
    // write only the properties they set themselves.
    auto defaults = child(styles, "w:docDefaults");
    auto rpr = child(child(defaults, "w:rPrDefault"), "w:rPr");
    add_font(rpr, template_.font);
    add_size(rpr, template_.body_size);
    auto ppr = child(child(defaults, "w:pPrDefault"), "w:pPr");
    if (template_.line_spacing) {
      auto spacing = child(ppr, "w:spacing");
      // With the "auto" rule w:line counts 240ths of a line, so 360 means one and a half lines.
      set_attr(spacing, "w:line", *template_.line_spacing);
      set_attr(spacing, "w:lineRule", "auto");
    }
    for (const auto& style : paragraph_styles(template_)) {
      auto s = child(styles, "w:style");
      set_attr(s, "w:type", "paragraph");
      set_attr(s, "w:styleId", style.id);
      with_val(s, "w:name", style.name);
      child(s, "w:qFormat");
      // The paragraph properties are written only when one is set, in schema order: spacing,
      // indent, alignment.
      if (style.line_spacing || style.left_indent || style.centred) {
        auto p = child(s, "w:pPr");
        if (style.line_spacing) {
          auto spacing = child(p, "w:spacing");
          set_attr(spacing, "w:line", *style.line_spacing);
          set_attr(spacing, "w:lineRule", "auto");
        }
        if (style.left_indent) set_attr(child(p, "w:ind"), "w:left", *style.left_indent);
        if (style.centred) with_val(p, "w:jc", "center");
      }
      // Run properties follow schema order too: font, bold, italic, colour, size. Keep that order
      // when adding one.
      auto r = child(s, "w:rPr");
      if (style.font) add_font(r, *style.font);
      if (style.bold) add_bold(r);
      if (style.italic) add_italic(r);
      if (style.colour) with_val(r, "w:color", *style.colour);
      if (style.size) add_size(r, *style.size);
    }
    relate("rIdStyles", "styles", "styles.xml");
  }

  void add_numbering() {
    auto numbering = root(model_.numbering, "w:numbering");
    // Both schemes get the same loop over levels 0 to 2; only the id and the function describing a
    // level differ.
    for (auto [abstract, level_of] : {std::pair{kBulletAbstract, &bullet_level}, std::pair{kDecimalAbstract, &decimal_level}}) {
      auto a = child(numbering, "w:abstractNum");
      set_attr(a, "w:abstractNumId", abstract);
      for (std::uint8_t n = 0; n <= kDeepestListLevel; ++n) {
        // This level_of is the function pointer bound by the loop, either bullet_level or
        // decimal_level.
        const auto level = level_of(n);
        auto l = child(a, "w:lvl");
        set_attr(l, "w:ilvl", level.level);
        with_val(l, "w:start", level.start);
        with_val(l, "w:numFmt", level.format);
        with_val(l, "w:lvlText", level.text);
        with_val(l, "w:lvlJc", level.justification);
        auto ind = child(child(l, "w:pPr"), "w:ind");
        set_attr(ind, "w:left", level.left_indent);
        set_attr(ind, "w:hanging", level.hanging_indent);
      }
    }
    // Every abstract definition comes before the first instance.
    auto add_instance = [&](std::uint32_t id, std::uint32_t abstract, bool restart) {
      auto n = child(numbering, "w:num");
      set_attr(n, "w:numId", id);
      with_val(n, "w:abstractNumId", abstract);
      // Instances of one definition count on together in Word and LibreOffice
      // unless told to start again, and a list of its own must start at 1.
      if (!restart) return;
      for (std::uint8_t level = 0; level <= kDeepestListLevel; ++level) {
        auto override_ = child(n, "w:lvlOverride");
        set_attr(override_, "w:ilvl", level);
        with_val(override_, "w:startOverride", 1);
      }
    };
    // The two shared instances keep the plain count. Ids of the extra instances start at 10, so
    // they cannot collide with 1 and 2.
    add_instance(kBulletInstance, kBulletAbstract, false);
    add_instance(kDecimalInstance, kDecimalAbstract, false);
    for (auto [id, abstract] : lists_.extra_instances()) add_instance(id, abstract, true);
    relate("rIdNumbering", "numbering", "numbering.xml");
  }

  void add_header() {
    // has_header stays false here, and add_section then writes no header reference, which would
    // otherwise point at a relationship that was never added.
    if (document_.title.empty()) return;
    model_.has_header = true;
    auto p = child(root(model_.header, "w:hdr"), "w:p");
    with_val(child(p, "w:pPr"), "w:jc", "right");
    auto r = child(p, "w:r");
    auto rpr = child(r, "w:rPr");
    with_val(rpr, "w:color", kGrey);
    add_size(rpr, 16);
    add_text(r, document_.title);
    relate("rIdHeader1", "header", "header1.xml");
  }

  // A complex field is a row of runs: begin, the instruction, separate, the last known result,
  // end. Word computes the real value from the instruction, and all three markers must be present
  // and in this order.
  void add_field(pugi::xml_node paragraph, std::string_view instruction) {
    set_attr(child(child(paragraph, "w:r"), "w:fldChar"), "w:fldCharType", "begin");
    auto code = child(child(paragraph, "w:r"), "w:instrText");
    set_attr(code, "xml:space", "preserve");
    code.text().set(fmt::format(" {} ", instruction).c_str());
    set_attr(child(child(paragraph, "w:r"), "w:fldChar"), "w:fldCharType", "separate");
    // Placeholder result, shown by a reader that does not update the field.
    plain_run(paragraph, "1");
    set_attr(child(child(paragraph, "w:r"), "w:fldChar"), "w:fldCharType", "end");
  }

  void add_footer() {
    // The footer reads "page / pages", for example "2 / 5", from two fields with plain text
    // between them.
    auto p = child(root(model_.footer, "w:ftr"), "w:p");
    with_val(child(p, "w:pPr"), "w:jc", "center");
    add_field(p, "PAGE");
    plain_run(p, " / ");
    add_field(p, "NUMPAGES");
    relate("rIdFooter1", "footer", "footer1.xml");
  }

  void add_section() {
    auto section = child(body_, "w:sectPr");
    // The references come before page size and margins, as the schema requires, and their ids must
    // equal those given to relate() in add_header and add_footer.
    if (model_.has_header) {
      auto h = child(section, "w:headerReference");
      set_attr(h, "w:type", "default");
      set_attr(h, "r:id", "rIdHeader1");
    }
    auto f = child(section, "w:footerReference");
    set_attr(f, "w:type", "default");
    set_attr(f, "r:id", "rIdFooter1");
    auto size = child(section, "w:pgSz");
    set_attr(size, "w:w", page_.width);
    set_attr(size, "w:h", page_.height);
    auto margins = child(section, "w:pgMar");
    set_attr(margins, "w:top", page_.margin);
    set_attr(margins, "w:right", page_.margin);
    set_attr(margins, "w:bottom", page_.margin);
    set_attr(margins, "w:left", page_.margin);
    set_attr(margins, "w:header", page_.header);
    set_attr(margins, "w:footer", page_.footer);
    set_attr(margins, "w:gutter", 0);
  }

  // The target is relative to the main document part unless external is set.
  void relate(std::string id, std::string_view type, std::string target, bool external = false) {
    model_.relationships.push_back({std::move(id), relationship_type(type), std::move(target), external});
  }

  void add_block(const HeadingBlock& b) {
    // The level is held to 1 to 6, so 0 becomes Heading1 and 9 becomes Heading6.
    add_runs(b.runs, add_paragraph(body_, fmt::format("Heading{}", std::clamp<int>(b.level, 1, 6))), false, model_);
  }
  void add_block(const ParagraphBlock& b) { add_runs(b.runs, add_paragraph(body_), false, model_); }
  void add_block(const ListItemBlock& b) {
    auto p = add_paragraph(body_);
    // The paragraph was made without a style and so has no w:pPr yet; passing a style above would
    // leave it with two.
    auto numbering = child(child(p, "w:pPr"), "w:numPr");
    // Only levels 0 to 2 are defined in the numbering part, so an item at level 5 is written at
    // level 2.
    with_val(numbering, "w:ilvl", std::min(b.level, kDeepestListLevel));
    with_val(numbering, "w:numId", lists_.instance_of(b));
    add_runs(b.runs, p, false, model_);
  }
  // Writes one paragraph per line. "a\n\nb" gives three, the middle one empty; "a\n" gives only
  // one, because nothing remains after the final break; empty text gives none.
  void add_block(const CodeBlock& b) {
    std::string_view rest = b.text;
    while (!rest.empty()) {
      auto end = rest.find('\n');
      auto line = rest.substr(0, end);
      // Only a carriage return that belongs to a CRLF break is dropped; one at the end of an
      // unterminated last line is kept.
      if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
      plain_run(add_paragraph(body_, "CodeBlock"), line);
      rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    }
  }
  void add_block(const QuoteBlock& b) { add_runs(b.runs, add_paragraph(body_, "Quote"), false, model_); }
  void add_block(const TableBlock& b) {
    auto table = child(body_, "w:tbl");
    auto properties = child(table, "w:tblPr");
    auto width = child(properties, "w:tblW");
    // A width of 0 with type "auto" leaves the table width to the reader's layout.
    set_attr(width, "w:w", 0);
    set_attr(width, "w:type", "auto");
    auto borders = child(properties, "w:tblBorders");
    for (const char* side : {"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV"}) {
      auto border = with_val(borders, side, "single");
      // Border widths are in eighths of a point, so 4 is half a point.
      set_attr(border, "w:sz", 4);
      set_attr(border, "w:space", 0);
      set_attr(border, "w:color", "auto");
    }
    // The grid needs as many columns as the widest row, since rows may differ in length.
    std::size_t columns = 0;
    for (const auto& row : b.rows) columns = std::max(columns, row.cells.size());
    auto grid = child(table, "w:tblGrid");
    const std::uint64_t text_width = page_.width - 2 * page_.margin;
    // The text width is shared equally, with the remainder dropped: 9000 over 4 columns gives 2250
    // each. With no columns the loop never runs, so there is no division by zero.
    for (std::size_t i = 0; i < columns; ++i) set_attr(child(grid, "w:gridCol"), "w:w", text_width / columns);
    for (const auto& row : b.rows) {
      auto tr = child(table, "w:tr");
      // A cell must hold at least one paragraph, so w:p is made even when the cell has no runs.
      for (const auto& cell : row.cells) add_runs(cell, child(child(tr, "w:tc"), "w:p"), row.header, model_);
    }
  }
  // Nothing is added to the model until the picture has loaded, so a failed one takes no number
  // and leaves no relationship behind.
  void add_block(const ImageBlock& b) {
    const std::string name = b.alt.value_or("image");
    auto picture = load_picture(b);
    if (!picture) {
      auto r = child(add_paragraph(body_), "w:r");
      auto rpr = child(r, "w:rPr");
      add_italic(rpr);
      with_val(rpr, "w:color", kGrey);
      add_text(r, fmt::format("[Image: {}]", name));
      return;
    }
    // Numbers start at 1 and follow the media list, so the first picture is image1.png with
    // rIdImage1. It must be read before the push below.
    const auto number = model_.media.size() + 1;
    const auto media_name = fmt::format("image{}.png", number);
    const auto id = fmt::format("rIdImage{}", number);
    model_.media.push_back({media_name, std::move(picture->png)});
    relate(id, "image", "media/" + media_name);
    add_drawing(child(add_paragraph(body_), "w:r"), id, number, name, picture->size);
  }

  struct Picture {
    std::vector<std::uint8_t> png;
    images::PixelSize size;
  };

  // Loads and sizes a picture. Nothing comes back when there is no source, the source cannot be
  // read, or decoding or encoding fails.
  std::optional<Picture> load_picture(const ImageBlock& b) {
    std::optional<std::vector<std::uint8_t>> bytes;
    // Embedded data wins over a path; if that data does not decode, the path is not tried.
    if (b.data_base64)
      bytes = text::decode_base64_strict(*b.data_base64);
    else if (b.path)
      bytes = read_image_file_(*b.path);
    if (!bytes) return std::nullopt;
    // Even a PNG is decoded, because that shows it is a readable image and yields the pixel size
    // used for scaling.
    auto image = images::decode(*bytes, kMaxPicturePixels);
    if (!image) return std::nullopt;
    Picture picture{{}, picture_size({b.width_px, b.height_px}, image->size(), page_.picture_width)};
    if (images::is_png(*bytes)) {
      // It decoded, so it is stored as it came.
      picture.png = std::move(*bytes);
    } else {
      // Other formats are converted, as each media part is named .png.
      auto png = images::encode_png(*image);
      if (!png) return std::nullopt;
      picture.png = std::move(*png);
    }
    return picture;
  }

  // Builds the inline drawing that shows a media part. The id must already be in the
  // relationships.
  void add_drawing(pugi::xml_node run, const std::string& id, std::uint64_t number, const std::string& name,
                   images::PixelSize size) {
    // DrawingML measures in EMU. The same extent is written twice, for the space in the line and
    // for the shape itself, and the two must agree.
    const std::uint64_t cx = size.width * kEmuPerPixel;
    const std::uint64_t cy = size.height * kEmuPerPixel;
    auto inline_ = child(child(run, "w:drawing"), "wp:inline");
    for (const char* distance : {"distT", "distB", "distL", "distR"}) set_attr(inline_, distance, 0);
    auto extent = child(inline_, "wp:extent");
    set_attr(extent, "cx", cx);
    set_attr(extent, "cy", cy);
    auto properties = child(inline_, "wp:docPr");
    // Drawing ids have to be unique in the document; the picture number is, and it starts at 1.
    set_attr(properties, "id", number);
    set_attr(properties, "name", fmt::format("Picture {}", number));
    // The alternative text for screen readers.
    set_attr(properties, "descr", xml_text(name));
    set_attr(child(child(inline_, "wp:cNvGraphicFramePr"), "a:graphicFrameLocks"), "noChangeAspect", 1);
    auto data = child(child(inline_, "a:graphic"), "a:graphicData");
    set_attr(data, "uri", kPictureNs);
    auto pic = child(data, "pic:pic");
    auto non_visual = child(pic, "pic:nvPicPr");
    auto c_nv = child(non_visual, "pic:cNvPr");
    set_attr(c_nv, "id", 0);
    set_attr(c_nv, "name", fmt::format("image{}.png", number));
    child(non_visual, "pic:cNvPicPr");
    auto fill = child(pic, "pic:blipFill");
    // This reference is the only tie between the drawing and its image file.
    set_attr(child(fill, "a:blip"), "r:embed", id);
    child(child(fill, "a:stretch"), "a:fillRect");
    auto shape = child(pic, "pic:spPr");
    auto transform = child(shape, "a:xfrm");
    auto offset = child(transform, "a:off");
    set_attr(offset, "x", 0);
    set_attr(offset, "y", 0);
    auto ext = child(transform, "a:ext");
    set_attr(ext, "cx", cx);
    set_attr(ext, "cy", cy);
    auto geometry = child(shape, "a:prstGeom");
    set_attr(geometry, "prst", "rect");
    child(geometry, "a:avLst");
  }

  const DocxExportDocument& document_;
  const ImageFileReader& read_image_file_;
  DocxModel& model_;
  PageSetup page_;
  const DocxTemplate& template_;
  // Built from the whole record in the constructor, so each list already has its instance when
  // add_numbering and add_block ask for it.
  ListInstances lists_;
  pugi::xml_node body_;
};

}  // namespace

void add_runs(const Runs& runs, pugi::xml_node paragraph, bool force_bold, DocxModel& model) {
  for (const auto& run : runs) {
    pugi::xml_node parent = paragraph;
    if (run.link) {
      // The counter lives in the model because this function is called once per paragraph or cell;
      // two links to the same address still get separate ids.
      const auto id = fmt::format("rIdHyperlink{}", model.next_hyperlink++);
      model.relationships.push_back({id, relationship_type("hyperlink"), xml_text(*run.link), true});
      // A linked run sits inside w:hyperlink, an unlinked one directly in the paragraph.
      parent = child(paragraph, "w:hyperlink");
      set_attr(parent, "r:id", id);
    }
    auto r = child(parent, "w:r");
    // w:rPr must come first in the run, before the text, and is left out when there is nothing to
    // set.
    if (run.bold || run.italic || run.strike || run.code || force_bold) {
      auto rpr = child(r, "w:rPr");
      if (run.code) add_font(rpr, kCodeFont);
      if (run.bold || force_bold) add_bold(rpr);
      if (run.italic) add_italic(rpr);
      if (run.strike) child(rpr, "w:strike");
    }
    // Runs never hold breaks.
    std::string text = run.text;
    std::erase(text, '\n');
    add_text(r, text);
  }
}

DocxModel build_docx(const DocxExportDocument& document, const ImageFileReader& read_image_file) {
  DocxModel model;
  // The builder is a temporary that is gone after this line, while the model it filled lives on.
  Builder(document, read_image_file, model).build();
  return model;
}

}  // namespace tessmarch::docx_export
