// Cost of reading a long manuscript (200,000 words) from Word as Markdown, against two
// baselines of the same run: a bare inflate and XML parse of its document part, and pandoc
// converting the same file to Markdown.
#include <benchmark/benchmark.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include <pugixml.hpp>

#include "docx_export/write_docx.hpp"
#include "docx_import/docx_import.hpp"

namespace tessmarch {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Word count of the generated manuscript: the full 200,000, or 20,000 whenever BENCH_SMOKE is set,
// whatever its value.
int words() { return std::getenv("BENCH_SMOKE") ? 20'000 : 200'000; }

// The manuscript, written once by the export: headings, paragraphs with emphasis, lists.
const fs::path& manuscript() {
  // A function-local static, so the first call builds the file and later calls return the same
  // path. If the lambda throws, the static stays uninitialised and the next call tries again.
  static const fs::path path = [] {
    auto pattern = (fs::temp_directory_path() / "tessmarch-docx-import-bench-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the pattern must be a writable string; afterwards it
    // holds the real folder name.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    static constexpr const char* kVocabulary[] = {"the", "road", "ran", "north", "through", "quiet", "hills",
                                                  "and",  "Mara", "kept", "walking", "towards", "morning"};
    json boards = json::array();
    int word = 0;
    // 10 boards of 5 columns of 4 cards make 200 cards, and a paragraph has 100 words. The full
    // run gives 200,000 / 100 / 200 = 10 paragraphs per card, the smoke run 1. Changing a loop
    // bound below means changing the 200 here.
    const int paragraphs_per_card = words() / 100 / 200;
    for (int b = 0; b < 10; ++b) {
      json columns = json::array();
      for (int c = 0; c < 5; ++c) {
        json cards = json::array();
        for (int k = 0; k < 4; ++k) {
          json blocks = json::array({{{"type", "heading"}, {"level", 3}, {"runs", {{{"text", "Scene"}}}}}});
          for (int p = 0; p < paragraphs_per_card; ++p) {
            std::string text;
            // The word counter runs on across paragraphs. As 100 % 13 is 9, each paragraph starts
            // nine vocabulary words after the one before, so neighbouring paragraphs differ.
            for (int w = 0; w < 100; ++w, ++word) text += std::string(kVocabulary[word % 13]) + (w < 99 ? " " : ".");
            json runs = {{{"text", text}}, {{"text", " Onwards."}, {"italic", true}}};
            // The tenth paragraph of a card (p = 9) becomes a bullet item. A smoke run has one
            // paragraph per card, so it has no list items.
            blocks.push_back(p % 10 == 9 ? json{{"type", "listItem"}, {"ordered", false}, {"level", 0}, {"listId", 1}, {"runs", runs}}
                                         : json{{"type", "paragraph"}, {"runs", runs}});
          }
          cards.push_back({{"blocks", blocks}});
        }
        columns.push_back({{"name", "Column " + std::to_string(c)}, {"cards", cards}});
      }
      boards.push_back({{"name", "Board " + std::to_string(b)}, {"columns", columns}});
    }
    json record = {{"title", "Road Book"}, {"boards", boards}};
    auto file = fs::path(pattern) / "book.docx";
    // The callback returns no bytes for whatever it is asked; the record built above holds text
    // runs alone.
    auto written = docx_export::write_docx_file(file, record.get<docx_export::DocxExportDocument>(),
                                                [](const std::string&) { return std::optional<std::vector<std::uint8_t>>(); });
    if (!written) throw std::runtime_error(written.error().message);
    return file;
  }();
  return path;
}

void BM_BaselineBareInflateAndParse(benchmark::State& state) {
  for (auto _ : state) {
    int error = 0;
    zip_t* archive = zip_open(manuscript().c_str(), ZIP_RDONLY, &error);
    zip_stat_t stat;
    zip_stat(archive, "word/document.xml", 0, &stat);
    // zip_stat reports the uncompressed size, so the buffer takes the whole inflated part in one
    // read.
    std::string xml(static_cast<std::size_t>(stat.size), '\0');
    zip_file_t* part = zip_fopen(archive, "word/document.xml", 0);
    zip_fread(part, xml.data(), xml.size());
    zip_fclose(part);
    // Closes the archive without writing anything back.
    zip_discard(archive);
    pugi::xml_document doc;
    benchmark::DoNotOptimize(doc.load_buffer(xml.data(), xml.size()));
  }
}

void BM_ReadDocxImport(benchmark::State& state) {
  for (auto _ : state) {
    auto result = docx_import::read_docx_import(manuscript());
    if (!result) state.SkipWithError(result.error().message.c_str());
    else benchmark::DoNotOptimize(result.value().markdown.size());
  }
}

void BM_BaselinePandocDocxToGfm(benchmark::State& state) {
  // The path is quoted for the shell because a temporary folder's name may contain spaces. Asking
  // for the manuscript here also builds it, if needed, before timing starts.
  const auto command = "pandoc -f docx -t gfm -o /dev/null '" + manuscript().string() + "'";
  for (auto _ : state) {
    // The measured time includes starting a shell and the pandoc process.
    if (std::system(command.c_str()) != 0) state.SkipWithError("pandoc is not available");
  }
}

BENCHMARK(BM_BaselineBareInflateAndParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDocxImport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselinePandocDocxToGfm)->Unit(benchmark::kMillisecond)->Iterations(2);
// The same function registered again under a second name. Benchmarks run in registration order, so
// this one is measured right after pandoc.
BENCHMARK(BM_ReadDocxImport)->Name("BM_ReadDocxImportAgainstPandoc")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessmarch

BENCHMARK_MAIN();
