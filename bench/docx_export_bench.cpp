// Cost of a Word export of a long manuscript (200,000 words, 50 pictures) against
// two baselines of the same run: a bare libzip deflate of the same document XML,
// and LibreOffice converting the same text (as HTML) into a Word file.
#include <benchmark/benchmark.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "docx_export/build_docx.hpp"
#include "docx_export/pack_docx.hpp"
#include "docx_export/write_docx.hpp"
#include "platform/images/image_codec.hpp"

namespace tessmarch {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kWords = 200'000;
constexpr int kPictures = 50;
// 200,000 words at 100 each make 2,000 paragraphs, spread evenly over the cards further down.
constexpr int kWordsPerParagraph = 100;

std::string base64(const std::vector<std::uint8_t>& bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // The size is rounded up to whole groups of three bytes, four characters each: 4 bytes give (4 +
  // 2) / 3 = 2 groups, so 8 characters. Empty input gives an empty string.
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // Three bytes are packed into 24 bits and cut into four 6-bit indexes. Bytes missing at the
    // end stay zero and their characters become '='. A lone 0x4D gives indexes 19 and 16, so
    // "TQ==".
    std::uint32_t group = std::uint32_t{bytes[i]} << 16;
    if (i + 1 < bytes.size()) group |= std::uint32_t{bytes[i + 1]} << 8;
    if (i + 2 < bytes.size()) group |= bytes[i + 2];
    out += kAlphabet[(group >> 18) & 63];
    out += kAlphabet[(group >> 12) & 63];
    out += i + 1 < bytes.size() ? kAlphabet[(group >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kAlphabet[group & 63] : '=';
  }
  return out;
}

// The manuscript as the export record and as the HTML LibreOffice converts.
struct Manuscript {
  docx_export::DocxExportDocument record;
  std::string html;
};

const Manuscript& manuscript() {
  static const Manuscript made = [] {
    static constexpr const char* kVocabulary[] = {"the", "road", "ran", "north", "through", "quiet", "hills",
                                                  "and",  "Mara", "kept", "walking", "towards", "morning"};
    // The picture is encoded once and its text is reused for every image block, so all 50 are
    // identical.
    const auto picture = base64(images::encode_png(images::solid_image({640, 480})).value());
    json boards = json::array();
    std::string html = "<html><body><h1>Road Book</h1>";
    // The word counter runs on through the whole book. As 100 is not a multiple of the 13
    // vocabulary entries, neighbouring paragraphs start with different words.
    int word = 0, pictures = 0, paragraph = 0;
    for (int b = 0; b < 10; ++b) {
      json columns = json::array();
      html += "<h1>Board " + std::to_string(b) + "</h1>";
      for (int c = 0; c < 5; ++c) {
        json cards = json::array();
        html += "<h2>Column " + std::to_string(c) + "</h2>";
        for (int k = 0; k < 4; ++k) {
          json blocks = json::array();
          // The 200 is the number of cards: 10 boards times 5 columns times 4 cards. Each card
          // gets 2,000 / 200 = 10 paragraphs. Changing a loop bound without this number changes
          // the total word count.
          const int paragraphs = (kWords / kWordsPerParagraph) / 200;
          for (int p = 0; p < paragraphs; ++p, ++paragraph) {
            std::string text;
            for (int w = 0; w < kWordsPerParagraph; ++w, ++word)
              text += std::string(kVocabulary[word % 13]) + (w + 1 < kWordsPerParagraph ? " " : ".");
            blocks.push_back({{"type", "paragraph"}, {"runs", {{{"text", text}}}}});
            html += "<p>" + text + "</p>";
          }
          // The sum numbers the cards from 0 to 199. Only k is not a multiple of 4 in it, so the
          // test picks the first card of each column. With 50 columns that gives exactly kPictures
          // pictures.
          if (pictures < kPictures && (b * 20 + c * 4 + k) % 4 == 0) {
            blocks.push_back({{"type", "image"}, {"dataBase64", picture}, {"alt", "Map"}});
            html += "<p><img alt=\"Map\" src=\"data:image/png;base64," + picture + "\"></p>";
            ++pictures;
          }
          cards.push_back({{"blocks", blocks}});
        }
        columns.push_back({{"name", "Column " + std::to_string(c)}, {"cards", cards}});
      }
      boards.push_back({{"name", "Board " + std::to_string(b)}, {"columns", columns}});
    }
    html += "</body></html>";
    // The record is converted from JSON, so the manuscript passes through the export's own reading
    // of that format. This happens once, outside the timed loops.
    json record = {{"title", "Road Book"}, {"boards", boards}};
    return Manuscript{record.get<docx_export::DocxExportDocument>(), html};
  }();
  return made;
}

// Answers every request for an image file with nothing. The pictures here travel inside the record
// as base64, so none has to be read from disk.
const docx_export::ImageFileReader kNoFiles = [](const std::string&) {
  return std::optional<std::vector<std::uint8_t>>();
};

class BenchFolder {
 public:
  BenchFolder() {
    auto pattern = (fs::temp_directory_path() / "tessmarch-docx-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
  }
  ~BenchFolder() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  fs::path path(const char* name) const { return root_ / name; }

 private:
  fs::path root_;
};

void BM_BaselineBareDeflateOfTheDocumentXml(benchmark::State& state) {
  // The document is built and turned into XML before the loop, so the baseline times packing
  // alone.
  const auto xml = docx_export::xml_part(docx_export::build_docx(manuscript().record, kNoFiles).document);
  for (auto _ : state) {
    zip_error_t error;
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    // The archive takes over one reference to the buffer and releases it on closing. This second
    // one keeps the buffer alive so that its size can be read afterwards; zip_source_free at the
    // end of the loop gives it back.
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    // The final 0 tells libzip not to free the data. It still belongs to xml, which must stay
    // unchanged until zip_close has read it.
    auto* part = zip_source_buffer(archive, xml.data(), xml.size(), 0);
    auto index = zip_file_add(archive, "word/document.xml", part, 0);
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 6);
    // libzip only records the added file until now; reading and compressing happen in this call,
    // so it has to be inside the timed loop.
    zip_close(archive);
    zip_stat_t stat;
    zip_source_stat(buffer, &stat);
    benchmark::DoNotOptimize(stat.size);
    zip_source_free(buffer);
  }
}

void BM_WriteDocxExport(benchmark::State& state) {
  BenchFolder folder;
  const auto& record = manuscript().record;
  for (auto _ : state) {
    // Every iteration writes to the same path, so from the second one on a file from the previous
    // run is already there.
    auto written = docx_export::write_docx_file(folder.path("book.docx"), record, kNoFiles);
    if (!written) state.SkipWithError(written.error().message.c_str());
  }
}

void BM_BaselineLibreOfficeHtmlToDocx(benchmark::State& state) {
  BenchFolder folder;
  // The temporary stream closes at the end of the statement, so the HTML is complete on disk
  // before soffice starts.
  std::ofstream(folder.path("book.html")) << manuscript().html;
  // A profile inside the bench folder keeps the run apart from the user's own LibreOffice settings
  // and from an instance already open. It is removed together with the folder.
  const auto command = "soffice -env:UserInstallation=file://" + folder.path("profile").string() +
                       " --headless --infilter='HTML (StarWriter)' --convert-to 'docx:MS Word 2007 XML' --outdir " +
                       folder.path("out").string() + " " + folder.path("book.html").string() + " >/dev/null 2>&1";
  // The first start makes the profile; that is no part of a conversion.
  if (std::system(command.c_str()) != 0 || !fs::exists(folder.path("out/book.docx"))) {
    // Reached when the command fails or leaves no out/book.docx behind. Returning here skips the
    // benchmark without entering the timed loop, so the others can still run.
    state.SkipWithError("LibreOffice is not available");
    return;
  }
  for (auto _ : state) {
    // Each iteration starts a new process, so the time includes LibreOffice starting and loading
    // the HTML as well as writing the Word file.
    if (std::system(command.c_str()) != 0) state.SkipWithError("LibreOffice failed");
  }
}

BENCHMARK(BM_BaselineBareDeflateOfTheDocumentXml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteDocxExport)->Unit(benchmark::kMillisecond);
// A fixed count of two stops the library from choosing its own number of runs for this slow
// conversion.
BENCHMARK(BM_BaselineLibreOfficeHtmlToDocx)->Unit(benchmark::kMillisecond)->Iterations(2);
// The export is registered a second time under another name so that its result also appears right
// after the LibreOffice baseline.
BENCHMARK(BM_WriteDocxExport)->Name("BM_WriteDocxExportAgainstLibreOffice")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessmarch

BENCHMARK_MAIN();
