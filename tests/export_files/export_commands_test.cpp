/*
 * Runs the export and clipboard commands against a test application and a temporary folder. Most
 * tests send JSON arguments by command name, then check the reply, the files on disk and whether
 * the interface was granted access to them. The test of the busy save gate calls the text export
 * directly, since it needs gates with short waits of its own.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "app/command_table.hpp"
#include "document_io/gates.hpp"
#include "export_files/html_bundle.hpp"
#include "export_files/text_export.hpp"
#include "support/temp_dir.hpp"
#include "support/test_app.hpp"

namespace tessmarch {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::error_text;
using testing_support::TempDir;
using testing_support::TestApp;

class ExportCommands : public testing::Test {
 protected:
  // root_ is computed from dir_, so dir_ must be declared first. Resolving links gives the tests
  // one real spelling of the folder to compare in grants and error messages, even where the
  // temporary directory is reached through a link.
  ExportCommands() : root_(fs::canonical(dir_.root())) {}
  bool granted(const fs::path& path) { return app_.shell().access_scopes().asset_protocol().is_allowed(path); }
  TestApp app_;
  TempDir dir_;
  fs::path root_;
};

// Makes the nested record of one board with one column and one card. The extra pair of braces at
// each level makes a list of one object; without it the JSON library would read the pairs as the
// object itself.
json small_document(json blocks = json::array()) {
  return {{"title", "Book"}, {"boards", {{{"name", "B"}, {"columns", {{{"name", "C"}, {"cards", {{{"blocks", blocks}}}}}}}}}}};
}

TEST_F(ExportCommands, KindsOfTheFourCommands) {
  const std::pair<const char*, app::CommandKind> kinds[] = {
      {"write_docx_export", app::CommandKind::kSync},
      {"write_text_export", app::CommandKind::kAsync},
      {"write_html_export_bundle", app::CommandKind::kSync},
      {"read_clipboard_import_content", app::CommandKind::kSync},
  };
  for (const auto& [name, kind] : kinds) {
    const auto* entry = app::command_table().find(name);
    // The assertion must stop the test here, because the next line follows the pointer.
    ASSERT_NE(entry, nullptr) << name;
    EXPECT_EQ(entry->kind, kind) << name;
  }
}

// The two calls fail at different depths: first the document is there but lacks its title, then
// the whole argument is absent. The target is checked after both, so neither may leave even an
// empty file.
TEST_F(ExportCommands, AnInvalidRecordIsAnArgumentErrorAndWritesNothing) {
  const auto target = (root_ / "book.docx").string();
  auto reply = app_.call("write_docx_export", {{"path", target}, {"document", {{"boards", json::array()}}}});
  EXPECT_EQ(error_text(reply), "invalid args `document` for command `write_docx_export`: missing field `title`");
  reply = app_.call("write_docx_export", {{"path", target}});
  EXPECT_EQ(error_text(reply), "command write_docx_export missing required key document");
  EXPECT_FALSE(fs::exists(target));
}

TEST_F(ExportCommands, DocxExportWritesTheFileAndOpensItToTheInterface) {
  dir_.write("assets/doc/x.txt", "");
  // Only the assets folder is opened here, and the target lies outside it, so the grant checked
  // below has to come from the export.
  ASSERT_TRUE(app_.shell().access_scopes().asset_protocol().allow_tree(root_ / "assets"));
  const auto target = root_ / "book.docx";
  auto reply = app_.call("write_docx_export", {{"path", target.string()}, {"document", small_document()}});
  ASSERT_TRUE(reply.ok) << error_text(reply);
  EXPECT_TRUE(reply.value.is_null());
  EXPECT_GT(fs::file_size(target), 0u);
  EXPECT_TRUE(granted(target));

  reply = app_.call("write_docx_export", {{"path", (root_ / "book.odt").string()}, {"document", small_document()}});
  EXPECT_EQ(error_text(reply), "DOCX export path must end in .docx");
}

TEST_F(ExportCommands, TextExportReplacesAFileOfAnyExtension) {
  dir_.write("story.fountain", "old");
  const auto target = root_ / "story.fountain";
  auto reply = app_.call("write_text_export", {{"path", target.string()}, {"content", "INT. HOUSE"}});
  ASSERT_TRUE(reply.ok) << error_text(reply);
  EXPECT_EQ(dir_.read("story.fountain"), "INT. HOUSE");
  EXPECT_TRUE(granted(target));

  // The parent folder is not created for the caller; the system's own message comes back.
  reply = app_.call("write_text_export", {{"path", (root_ / "missing/a.md").string()}, {"content", "x"}});
  EXPECT_EQ(error_text(reply), "No such file or directory");
}

TEST_F(ExportCommands, TextExportGivesUpWhenTheSaveGateStaysBusy) {
  using namespace std::chrono_literals;
  document_io::DocumentGates gates({.read_deadline = 50ms, .write_wait = 50ms});
  // The permit lives in `held` until the test ends, so the export waits out its 50 ms and gives
  // up. Letting it go earlier would let the write through.
  auto held = gates.writes().try_acquire();
  ASSERT_TRUE(held);
  auto written = export_files::write_text_export(app_.handle(), gates, root_ / "a.md", "text");
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().message, document_io::kSaveStillWaiting);
  EXPECT_FALSE(fs::exists(root_ / "a.md"));
}

struct BundleCase {
  const char* name;
  const char* page;        // relative to the folder
  const char* stylesheet;  // "" when refused
};
// The ending is compared without regard to case, but it must be .html and have a name before it
// that is more than dots. Only the last ending is exchanged: "v1.2.final.html" gives
// "v1.2.final.css".
const BundleCase kBundleCases[] = {
    {"LowerCase", "report.html", "report.css"},
    {"UpperCaseExtension", "report.HTML", "report.css"},
    {"DotsInsideTheName", "v1.2.final.html", "v1.2.final.css"},
    {"ShortExtension", "report.htm", ""},
    {"LongExtension", "report.xhtml", ""},
    {"OnlyTheExtension", ".html", ""},
    {"DotsAndTheExtension", "..html", ""},
    {"NoExtension", "report", ""},
};

// ExportCommands is already a testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class HtmlBundle : public ExportCommands, public testing::WithParamInterface<BundleCase> {};

TEST_P(HtmlBundle, WritesTheStylesheetBesideThePageOrNothing) {
  const auto& c = GetParam();
  auto reply = app_.call("write_html_export_bundle",
                         {{"path", (root_ / c.page).string()}, {"html", "<p>page</p>"}, {"css", "p{}"}});
  if (std::string(c.stylesheet).empty()) {
    EXPECT_EQ(error_text(reply), "HTML export path must end in .html");
    // A refused path must leave the folder empty, which also rules out a stylesheet or temporary
    // file written before the check.
    EXPECT_TRUE(fs::is_empty(root_));
    return;
  }
  ASSERT_TRUE(reply.ok) << error_text(reply);
  EXPECT_EQ(dir_.read(c.page), "<p>page</p>");
  EXPECT_EQ(dir_.read(c.stylesheet), "p{}");
  EXPECT_TRUE(granted(root_ / c.page));
  EXPECT_TRUE(granted(root_ / c.stylesheet));
}
INSTANTIATE_TEST_SUITE_P(Cases, HtmlBundle, testing::ValuesIn(kBundleCases),
                         [](const auto& p) { return std::string(p.param.name); });

// A directory in the place of a file makes one of the two writes fail. The stylesheet is written
// first: if it fails, no page appears that would lack its styles. If the page fails, the
// stylesheet is already on disk and stays there.
TEST_F(ExportCommands, AFailedStylesheetLeavesNoPageAndAFailedPageKeepsTheStylesheet) {
  fs::create_directory(root_ / "blocked.css");
  auto reply = app_.call("write_html_export_bundle",
                         {{"path", (root_ / "blocked.html").string()}, {"html", "<p/>"}, {"css", "p{}"}});
  // The message names the file that failed, which tells the two halves of the export apart.
  EXPECT_EQ(error_text(reply), "write_file_content failed for " + (root_ / "blocked.css").string() + ": Is a directory");
  EXPECT_FALSE(fs::exists(root_ / "blocked.html"));

  fs::create_directory(root_ / "page.html");
  reply = app_.call("write_html_export_bundle",
                    {{"path", (root_ / "page.html").string()}, {"html", "<p/>"}, {"css", "p{}"}});
  EXPECT_EQ(error_text(reply), "write_file_content failed for " + (root_ / "page.html").string() + ": Is a directory");
  EXPECT_EQ(dir_.read("page.css"), "p{}");
}

// Each type is judged on its own: blank text becomes null, and a no-break space counts as blank.
// Text that has something in it comes back untouched, so "  two words \n" keeps its spaces and
// line end.
TEST_F(ExportCommands, ClipboardAnswersEachTypeAsReadOrNullWhenBlank) {
  struct Case {
    shell::ClipboardContent content;
    nlohmann::ordered_json expected;  // in the answer's member order
  };
  const Case cases[] = {
      {{"  two words \n", "<b>rich</b>"}, {{"plainText", "  two words \n"}, {"html", "<b>rich</b>"}}},
      {{std::nullopt, "<i>only rich</i>"}, {{"plainText", nullptr}, {"html", "<i>only rich</i>"}}},
      {{"   ", std::nullopt}, {{"plainText", nullptr}, {"html", nullptr}}},
      {{"text", "\u00a0\n\t"}, {{"plainText", "text"}, {"html", nullptr}}},
  };
  for (const auto& c : cases) {
    app_.shell().set_clipboard(c.content);
    auto reply = app_.call("read_clipboard_import_content");
    ASSERT_TRUE(reply.ok) << error_text(reply);
    EXPECT_EQ(reply.value, c.expected);
  }
  // A clipboard that cannot be read is an error, distinct from an empty one, which answers with
  // two nulls.
  app_.shell().set_clipboard(Error("no display"));
  EXPECT_EQ(error_text(app_.call("read_clipboard_import_content")), "Clipboard is unavailable: no display");
}

}  // namespace
}  // namespace tessmarch
