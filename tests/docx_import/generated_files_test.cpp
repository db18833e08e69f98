// Word files as writers' tools make them (pandoc, python-docx, LibreOffice), made when the
// tests run, read against the Markdown they should give and against pandoc's own reading.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "docx_import/docx_import.hpp"
#include "support/temp_dir.hpp"

namespace tessmarch::docx_import {
namespace {

namespace fs = std::filesystem;

// Runs a shell command and gives back what it wrote to standard output; standard error is not
// captured unless the command redirects it. The deleter closes the pipe and drops the exit status,
// so a caller that cares about failure has to find it in the text. A pipe that cannot be opened
// gives an empty string, the same as a command that prints nothing.
std::string command_output(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return {};
  std::string out;
  std::array<char, 4096> buffer{};
  while (auto n = fread(buffer.data(), 1, buffer.size(), pipe.get())) out.append(buffer.data(), n);
  return out;
}

// Holds one folder of Word files for the whole suite. The script runs once in SetUpTestSuite, its
// output stays in made_, and each test looks at that output before it reads a file. The tests
// share the folder, so they must not change what is in it.
class GeneratedFiles : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new testing_support::TempDir();
    const fs::path script = fs::path(TESSMARCH_DOCX_FIXTURES) / "make_fixtures.py";
    // The system interpreter has python-docx, whatever python3 comes first on PATH.
    const std::string command = "/usr/bin/python3 '" + script.string() + "' '" + folder_->root().string() + "' 2>&1";
    // The shell appends the script's status as text because command_output does not return it.
    // Error output is already merged in, so a Python traceback ends up in made_ too.
    made_ = command_output(command + "; echo \"exit $?\"");
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  // A fatal assertion in SetUp keeps the test body from running, so a script that failed shows its
  // own output instead of a puzzling error about an absent file.
  void SetUp() override { ASSERT_NE(made_.find("exit 0"), std::string::npos) << made_; }
  static fs::path file(const char* name) { return folder_->root() / name; }

  static testing_support::TempDir* folder_;
  static std::string made_;
};

testing_support::TempDir* GeneratedFiles::folder_ = nullptr;
std::string GeneratedFiles::made_;

struct Fixture {
  const char* file;
  const char* markdown;
};

const Fixture kFixtures[] = {
    {"pandoc.docx",
     "# The Harbour\n\nThe gulls *circle* over **grey** water, and the boats come in.\n\n## Morning\n\n- nets\n\n- ropes\n\n"
     "  - knots\n\n  - splices\n\n- sails\n\n- first tide\n\n- second tide\n\n## Evening\n\n"
     "A line with a footnote-free ending.\n\n| Boat | Crew |\n| --- | --- |\n| Mary | 4 |\n| Ann | 2 |\n\n### The Lamp\n\n"
     "Keeper\xE2\x80\x99s *last* entry: **calm**.\n\nAnother paragraph that wraps in the source.\n\n# The Town\n\n"
     "Streets, steps and ~~old~~ new shops."},
    {"python-docx.docx",
     "# Ledger\n\n## Entries\n\nPaid **ten** shillings *(late)* for m`2`\n\nrope by style\n\n"
     "Prices: \\$5 \\* 2 \\= 10\\_000 \\[approx\\]\n\nSee the chart on page 7J\n\nKept inserted text\n\n"
     "- alpha\n\n  - beta\n\n- gamma\n\nInside a control\n\n| Name | Note |\n| --- | --- |\n| Ann | a\\|b<br>second |"},
    {"libreoffice.docx",
     "# Market Day\n\nStalls open at **six**, close at *noon*.\n\n- fish\n\n  - cod\n\n- bread\n\n## Prices\n\n"
     "| Item | Cost |\n| --- | --- |\n| Cod | 3 |\n\nSums like 2\\*3 stay as written."},
};

TEST_F(GeneratedFiles, EachGivesItsMarkdown) {
  for (const auto& fixture : kFixtures) {
    auto result = read_docx_import(file(fixture.file));
    ASSERT_TRUE(result) << fixture.file << ": " << result.error().message;
    // The whole text is compared, so blank lines between list items and the escaping of characters
    // count here, unlike in the comparison with pandoc.
    EXPECT_EQ(result.value().markdown, fixture.markdown) << fixture.file;
    EXPECT_TRUE(result.value().warnings.empty()) << fixture.file;
  }
}

// What both readings must agree on: each heading with its level, each list item with its
// depth, each table's shape and every paragraph's words, markup aside.
std::string words(std::string text) {
  // A link's tail has to come before the single characters in the alternation, or its closing
  // bracket would match alone and the address would stay among the words. Markup becomes a space
  // and not nothing, so m`2` and m<sup>2</sup> both end as "m 2".
  static const std::regex markup(R"(<sup>|</sup>|<br>|\]\([^)]*\)|[\\*_~`\[\]])");
  text = std::regex_replace(text, markup, " ");
  std::istringstream in(text);
  std::string word, out;
  while (in >> word) out += (out.empty() ? "" : " ") + word;
  return out;
}

// Reduces Markdown to one string for each block, so two writers with different spacing, bullets or
// table syntax can be compared. "# A", "- b" and "  - c" become "h1 A", "item 0 b" and "item 1 c".
// Tables give only their shape; the text of their cells is not compared.
std::vector<std::string> outline(const std::string& markdown) {
  static const std::regex heading(R"(^(#{1,6}) (.*)$)");
  static const std::regex item(R"(^( *)(?:[-*+]|\d+[.)]) +(.*)$)");
  std::vector<std::string> out;
  std::vector<std::size_t> indents;
  int rows = 0, columns = 0;
  bool in_html_table = false;
  // Closes whichever table is being counted. With no rows it adds nothing, so it can be called at
  // any line outside a table.
  auto end_table = [&] {
    if (rows) out.push_back("table " + std::to_string(rows) + "x" + std::to_string(columns));
    rows = columns = 0;
  };
  std::istringstream in(markdown);
  std::string line;
  while (std::getline(in, line)) {
    std::smatch m;
    if (in_html_table) {
      if (line.rfind("<tr", 0) == 0) ++rows;
      // The row's own tag has already raised the count, so cells are counted as columns while the
      // first row is open and ignored in later rows. Tags are recognised at the start of a line
      // only.
      if ((line.rfind("<th", 0) == 0 || line.rfind("<td", 0) == 0) && rows == 1) ++columns;
      if (line == "</table>") {
        in_html_table = false;
        end_table();
      }
      continue;
    }
    if (line == "<table>") {
      in_html_table = true;
      continue;
    }
    if (line.rfind("|", 0) == 0) {
      // The delimiter row under the header is not a row of the table. A cell containing three
      // hyphens would make its row be skipped as well.
      if (line.find("---") != std::string::npos) continue;
      // A first row with no text is pandoc's stand-in for a table without a header.
      if (rows == 0 && words(std::regex_replace(line, std::regex(R"(\|)"), " ")).empty()) continue;
      ++rows;
      int pipes = 0;
      // A pipe after a backslash is cell text. "| Ann | a\|b<br>second |" has three pipes that
      // count, which makes two columns.
      for (std::size_t i = 0; i < line.size(); ++i) pipes += line[i] == '|' && (i == 0 || line[i - 1] != '\\');
      columns = pipes - 1;
      continue;
    }
    end_table();
    if (line.empty()) continue;
    if (std::regex_match(line, m, heading)) {
      indents.clear();
      out.push_back("h" + std::to_string(m[1].length()) + " " + words(m[2]));
    } else if (std::regex_match(line, m, item)) {
      // Depth comes from the stack of open indents, not from the number of spaces. Indents 0, 2,
      // 4, 2 give depths 0, 1, 2, 1, and 0, 4, 8, 4 give the same, so the two writers may indent
      // differently.
      auto indent = static_cast<std::size_t>(m[1].length());
      while (!indents.empty() && indents.back() > indent) indents.pop_back();
      if (indents.empty() || indents.back() < indent) indents.push_back(indent);
      out.push_back("item " + std::to_string(indents.size() - 1) + " " + words(m[2]));
    } else {
      // Text at the left margin ends the list, so the next item starts again at depth 0. Indented
      // text belongs to an item and leaves the stack alone.
      if (line.find_first_not_of(' ') == 0) indents.clear();
      out.push_back("p " + words(line));
    }
  }
  // A table on the last lines has no following line to close it.
  end_table();
  return out;
}

// Where we read differently on purpose: pandoc, then ours.
const std::set<std::pair<std::string, std::string>> kIntendedDifferences = {
    // A list numbered by its style alone stays a paragraph.
    {"item 0 rope by style", "p rope by style"},
    // A level the numbering part does not define is still a level.
    {"p beta", "item 1 beta"},
    // Symbol characters are kept.
    {"p See the chart on page 7", "p See the chart on page 7J"},
};

TEST_F(GeneratedFiles, AgreeWithPandocsReading) {
  for (const auto& fixture : kFixtures) {
    auto ours = read_docx_import(file(fixture.file));
    ASSERT_TRUE(ours) << ours.error().message;
    auto theirs = command_output("pandoc -f docx -t gfm --wrap=none '" + file(fixture.file).string() + "'");
    // Empty output means pandoc did not run or failed, which must not pass for a document without
    // content.
    ASSERT_FALSE(theirs.empty()) << fixture.file;
    auto a = outline(theirs), b = outline(ours.value().markdown);
    // The entries are compared by position, so the counts must match first; otherwise one extra
    // block would shift all the pairs after it.
    ASSERT_EQ(a.size(), b.size()) << fixture.file << "\npandoc:\n" << theirs << "\nours:\n" << ours.value().markdown;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (a[i] == b[i]) continue;
      // The pair is looked up with pandoc's entry first. Both halves must match in full, so a new
      // difference in the same paragraph still fails.
      EXPECT_TRUE(kIntendedDifferences.contains({a[i], b[i]})) << fixture.file << ": pandoc \"" << a[i] << "\", ours \"" << b[i] << "\"";
    }
  }
}

}  // namespace
}  // namespace tessmarch::docx_import
