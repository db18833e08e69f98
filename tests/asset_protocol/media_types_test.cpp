// Media types from signatures first, then the case-sensitive extension map, and
// never a page for a file the map does not know.
#include "asset_protocol/media_types.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessmarch::asset_protocol {
namespace {

using namespace std::string_literals;

// Feeds media_type_for a file's first bytes and its path from a table and compares the answer as
// text. Each row becomes a test of its own, named after its first field. The rows pin the
// precedence: PNG bytes win over .txt, while .svg wins over PNG bytes.
struct TypeCase {
  const char* name;
  // A std::string built from literals with the s suffix keeps its NUL bytes: the Icon row holds
  // six bytes, where a plain C string would end before the first.
  std::string head;
  const char* path;
  const char* expected;
};

// The ftyp rows split their literal because a hex escape takes in every hex digit after it: \x1c
// followed directly by the f of ftyp would read as \x1cf.
const TypeCase kCases[] = {
    {"Png", "\x89PNG\r\n\x1a\n...."s, "/a/cover.png", "image/png"},
    {"SignatureBeatsTheExtension", "\x89PNG\r\n\x1a\n...."s, "/a/cover.txt", "image/png"},
    {"Jpeg", "\xff\xd8\xff\xe0...."s, "/a/x", "image/jpeg"},
    {"Gif", "GIF89a..."s, "/a/x", "image/gif"},
    {"Webp", "RIFF\x10\0\0\0WEBPVP8 "s, "/a/x", "image/webp"},
    {"Wav", "RIFF\x10\0\0\0WAVEfmt "s, "/a/x", "audio/wav"},
    {"Avif", "\0\0\0\x1c" "ftypavif"s, "/a/x", "image/avif"},
    {"Mp4", "\0\0\0\x18" "ftypisom"s, "/a/x", "video/mp4"},
    {"Bmp", "BM\x36\0\0\0"s, "/a/x", "image/bmp"},
    {"Tiff", "II*\0\x08\0\0\0"s, "/a/x", "image/tiff"},
    {"Icon", "\0\0\1\0\1\0"s, "/a/x", "image/vnd.microsoft.icon"},
    {"Pdf", "%PDF-1.7\n"s, "/a/x", "application/pdf"},
    {"Mp3WithTag", "ID3\x04\0"s, "/a/x", "audio/mpeg"},
    {"Mp3Frame", "\xff\xfb\x90\x64"s, "/a/x", "audio/mpeg"},
    {"Ogg", "OggS\0\x02"s, "/a/x", "audio/ogg"},
    {"Flac", "fLaC\0\0\0\x22"s, "/a/x", "audio/flac"},
    {"SvgSkipsTheSignatures", "\x89PNG\r\n\x1a\n"s, "/a/drawing.svg", "image/svg+xml"},
    {"UpperCaseSvgIsNotMapped", "<svg xmlns='http://www.w3.org/2000/svg'/>"s, "/a/picture.SVG",
     "application/octet-stream"},
    {"UpperCaseExtensionIsNotMapped", "plain"s, "/a/notes.TXT", "application/octet-stream"},
    {"Text", "plain"s, "/a/notes.txt", "text/plain"},
    {"Css", "body{}"s, "/a/x.styl", "text/css"},
    {"Html", "<p>"s, "/a/x.html", "text/html"},
    {"UnknownExtension", "plain"s, "/a/x.xyz", "application/octet-stream"},
    {"NoExtension", "plain"s, "/a/README", "application/octet-stream"},
    {"EmptyFileByExtension", ""s, "/a/x.json", "application/json"},
    {"ShortHeadDoesNotMatchALongerSignature", "\x89PN"s, "/a/x.bin", "application/octet-stream"},
};

class MediaTypes : public ::testing::TestWithParam<TypeCase> {};

TEST_P(MediaTypes, AreNamedBySignatureThenExtension) {
  const auto& c = GetParam();
  std::vector<std::uint8_t> head(c.head.begin(), c.head.end());
  EXPECT_EQ(media_type_for(head, c.path), c.expected);
}

// GoogleTest takes letters, digits and underscores in these names and needs them unique, so a new
// row needs a fresh name of that kind.
INSTANTIATE_TEST_SUITE_P(Cases, MediaTypes, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace tessmarch::asset_protocol
