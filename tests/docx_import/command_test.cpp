// The import command as the interface calls it: its answers, its errors, and a Word file
// written by the export read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/command_table.hpp"
#include "docx_import/package_fixture.hpp"
#include "support/temp_dir.hpp"
#include "support/test_app.hpp"

namespace tessmarch {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::error_text;
using testing_support::TempDir;
using testing_support::TestApp;

// Runs the commands through a test application against files in a temporary folder. Members are
// initialised in the order they are declared, so dir_ has to stay above root_, whose value is
// computed from it.
class DocxImportCommand : public testing::Test {
 protected:
  // The canonical form has symbolic links resolved; tests build both the paths they send and the
  // error texts they expect from this one root.
  DocxImportCommand() : root_(fs::canonical(dir_.root())) {}
  json handle(const fs::path& path) { return {{"kind", "path"}, {"path", path.string()}}; }
  auto import(const fs::path& path) { return app_.call("read_docx_import_with_scope", {{"handle", handle(path)}}); }
  // Asks the application's own asset scope, the one belonging to the instance that ran the import.
  bool granted(const fs::path& path) { return app_.shell().access_scopes().asset_protocol().is_allowed(path); }
  TestApp app_;
  TempDir dir_;
  fs::path root_;
};

TEST_F(DocxImportCommand, AnswersMarkdownAndWarningsInTheirOrderAndGrantsNothing) {
  dir_.write("book.docx", docx_import::testing::package_with_body(docx_import::testing::paragraph(
                              docx_import::testing::run("Call me ") + docx_import::testing::run("Ishmael", "<w:i/>"))));
  auto reply = import(root_ / "book.docx");
  ASSERT_TRUE(reply.ok) << error_text(reply);
  // Comparing the dumped text covers the complete answer: a further key or a stray warning would
  // fail it too.
  EXPECT_EQ(reply.value.dump(), R"({"markdown":"Call me *Ishmael*","warnings":[]})");
  // Reading a file to import it opens nothing of it to the page.
  EXPECT_FALSE(granted(root_ / "book.docx"));

  // A body without content is still a successful import; the warning alone tells the user why the
  // Markdown is empty.
  dir_.write("empty.docx", docx_import::testing::package_with_body(""));
  reply = import(root_ / "empty.docx");
  ASSERT_TRUE(reply.ok) << error_text(reply);
  EXPECT_EQ(reply.value.dump(), R"({"markdown":"","warnings":["No readable DOCX body content was found."]})");
}

TEST_F(DocxImportCommand, ErrorsNameWhatFailed) {
  // This file exists and can be read, so it gets past the file checks and fails only when its
  // bytes are parsed. The folder below has a fitting name too, but is turned away as not being a
  // regular file.
  dir_.write("notes.docx", "just some text");
  fs::create_directories(root_ / "folder.docx");
  const std::pair<fs::path, std::string> failures[] = {
      {root_ / "missing.docx", "read_docx_import failed for " + (root_ / "missing.docx").string() + ": No such file or directory"},
      {root_ / "folder.docx", "read_docx_import failed for " + (root_ / "folder.docx").string() + ": not a regular file"},
      {root_ / "notes.docx", "DOCX parse failed: "},
  };
  for (const auto& [path, text] : failures) {
    auto reply = import(path);
    ASSERT_FALSE(reply.ok);
    // rfind with position 0 tests for a beginning. The first two texts are complete messages,
    // while the parse error is fixed only up to its colon, leaving the detail after it free.
    EXPECT_EQ(error_text(reply).rfind(text, 0), 0u) << error_text(reply);
  }
  // A handle of an unknown kind has to be refused as well; its wording is not fixed here.
  EXPECT_FALSE(app_.call("read_docx_import_with_scope", {{"handle", {{"kind", "floppy"}}}}).ok);
}

TEST_F(DocxImportCommand, AnExportedFileReadsBackWithItsStructure) {
  // json::array makes the outer list an array outright. Left to the brace rules, a list made up of
  // pairs that start with a string would become an object.
  auto runs = [](const char* text) { return json::array({{{"text", text}}}); };
  // The items share one listId and differ only in level, so levels 0, 1 and 2 should read back as
  // a single list, each step indented by two more spaces.
  auto item = [&](const char* text, int level) {
    return json{{"type", "listItem"}, {"ordered", false}, {"level", level}, {"listId", 1}, {"runs", runs(text)}};
  };
  // The heading has level 3 because the board and the column around it take the first two: they
  // come back as "#" and "##", and this one as "###".
  json blocks = json::array({
      {{"type", "heading"}, {"level", 3}, {"runs", runs("The harbour")}},
      {{"type", "paragraph"}, {"runs", json::array({{{"text", "Gulls over "}}, {{"text", "grey"}, {"bold", true}}, {{"text", " water."}}})}},
      item("nets", 0),
      item("ropes", 1),
      item("knots", 2),
      {{"type", "table"},
       {"rows", {{{"header", true}, {"cells", {runs("Boat"), runs("Crew")}}}, {{"cells", {runs("Mary"), runs("4")}}}}}},
  });
  json document = {{"title", "Tides"},
                   {"boards", {{{"name", "Act One"}, {"columns", {{{"name", "Morning"}, {"cards", {{{"blocks", blocks}}}}}}}}}}};
  const auto path = root_ / "tides.docx";
  // The export takes a plain path, whereas the import is given the same path wrapped in a handle.
  auto written = app_.call("write_docx_export", {{"path", path.string()}, {"document", document}});
  ASSERT_TRUE(written.ok) << error_text(written);

  auto reply = import(path);
  ASSERT_TRUE(reply.ok) << error_text(reply);
  const std::string markdown = reply.value["markdown"];
  // Each fragment is searched for separately, so their order in the Markdown is not checked. The
  // header row's plain runs come back bold, while the cells of the other row stay plain.
  for (const char* expected : {"# Act One", "## Morning", "### The harbour", "Gulls over **grey** water.",
                               "- nets\n\n  - ropes\n\n    - knots", "| **Boat** | **Crew** |\n| --- | --- |\n| Mary | 4 |"}) {
    EXPECT_NE(markdown.find(expected), std::string::npos) << expected << "\nin:\n" << markdown;
  }
}

// The record the interface's builder makes of a small manuscript (web/src/export/docx/contract):
// written, then read back, it keeps its structure, the card headings below the board and column.
TEST_F(DocxImportCommand, TheBuildersRecordReadsBackWithItsStructure) {
  // The contract folder comes from a macro that has to expand to a string literal.
  std::ifstream in(std::string(TESSMARCH_DOCX_CONTRACT) + "/manuscript.json");
  std::stringstream text;
  text << in.rdbuf();
  const auto path = root_ / "tides.docx";
  auto written = app_.call("write_docx_export", {{"path", path.string()}, {"document", json::parse(text.str())}});
  ASSERT_TRUE(written.ok) << error_text(written);

  auto reply = import(path);
  ASSERT_TRUE(reply.ok) << error_text(reply);
  const std::string markdown = reply.value["markdown"];
  // Numbering kinds, code and link targets are Word formatting the import does not read back.
  const char* expected[] = {
      "Tides\n\n2025-03-02\n\n# Harbour Town\n\n## Morning\n\n### The harbour\n\nGulls over **grey** water, *slowly*.",
      "- nets\n\n  - ropes\n\n    - knots\n\n- sails",
      "- Dawn\n\n- Noon",
      "The keeper said ~~nothing~~ little.",
      "| **Boat** | **Crew** |\n| --- | --- |\n| Mary | 4 |\n| Ann | **2** |",
      "- ☑ Done\n\n- ☐ Open",
      "#### The quay\n\nSee the map and inline.",
      "## Night\n\n\\#late\n\nLights out.\n\n- first\n\n  - second",
  };
  // Fragments that span several blocks also fix the order and the blank lines between them, though
  // nothing ties one fragment to the next. The line "\#late" keeps its backslash so that the text
  // is not taken for a heading.
  for (const char* part : expected) EXPECT_NE(markdown.find(part), std::string::npos) << part << "\nin:\n" << markdown;
}

}  // namespace
}  // namespace tessmarch
