// Writes every sample record of samples.json as a Word file into a folder, for the
// validators that read them back with other programs. Image paths name
// "{assets}" (granted to the export, as a document's asset folder is) or
// "{private}" (not granted); "{png:W:H}" in a dataBase64 stands for a PNG.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "docx_export/image_files.hpp"
#include "docx_export/write_docx.hpp"
#include "platform/images/image_codec.hpp"
#include "platform/shell/access_scopes.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace tessmarch;

// Packs three bytes into a 24-bit group and cuts it into four 6-bit indexes into the alphabet.
// Bytes absent at the end count as zero in the group and show as "=": 4D 61 gives the group 4D6100
// and the text "TWE=". Empty input gives an empty string.
std::string base64(const std::vector<std::uint8_t>& bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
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

std::vector<std::uint8_t> png(std::uint32_t width, std::uint32_t height) {
  return images::encode_png(images::solid_image({width, height})).value();
}

void write_file(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Rewrites the record in place, going down through objects and arrays by recursion. Only string
// values change; object keys, numbers and booleans stay as they are.
void fill_placeholders(json& value, const fs::path& assets, const fs::path& hidden) {
  if (value.is_object() || value.is_array()) {
    for (auto& item : value) fill_placeholders(item, assets, hidden);
    return;
  }
  if (!value.is_string()) return;
  auto text = value.get<std::string>();
  static const std::regex kPng(R"(\{png:(\d+):(\d+)\})");
  std::smatch m;
  // The whole string has to be the placeholder; one standing inside longer text is left alone.
  if (std::regex_match(text, m, kPng)) {
    value = base64(png(static_cast<std::uint32_t>(std::stoul(m[1])), static_cast<std::uint32_t>(std::stoul(m[2]))));
    return;
  }
  // The cut is one past the placeholder's 8 characters, so "{assets}/wide.png" leaves "wide.png".
  // The slash has to go too, because joining a path with an absolute one would discard the folder.
  // Some separator must therefore follow the placeholder.
  if (text.starts_with("{assets}")) value = (assets / text.substr(9)).string();
  if (text.starts_with("{private}")) value = (hidden / text.substr(10)).string();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s samples.json output-folder\n", argv[0]);
    return 2;
  }
  const fs::path out = fs::absolute(argv[2]);
  // Both folders have to exist before the images are written, as an ofstream creates no folders,
  // and before fs::canonical, which fails on a missing path.
  fs::create_directories(out / "assets");
  fs::create_directories(out / "private");
  write_file(out / "assets/wide.png", png(1248, 600));
  write_file(out / "private/secret.png", png(32, 32));
  shell::AccessScope scope;
  (void)scope.allow_tree(fs::canonical(out / "assets"));
  // Holds the scope by reference, so the scope must outlive every export in the loop.
  auto read_image = [&scope](const std::string& path) { return docx_export::read_embeddable_image(scope, path); };

  std::ifstream in(argv[1]);
  std::stringstream text;
  text << in.rdbuf();
  auto samples = json::parse(text.str());
  int failures = 0;
  for (auto& [name, sample] : samples.items()) {
    auto record = sample.at("record");
    fill_placeholders(record, fs::canonical(out / "assets"), fs::canonical(out / "private"));
    auto written = docx_export::write_docx_file(out / (name + ".docx"), record.get<docx_export::DocxExportDocument>(),
                                                read_image);
    // A sample that fails is reported and counted, and the loop goes on, so one run names each of
    // them; the exit code is then 1, against 2 for wrong arguments.
    if (!written) {
      std::fprintf(stderr, "%s: %s\n", name.c_str(), written.error().message.c_str());
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
