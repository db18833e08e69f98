#include "story_export/path_text.hpp"

#include <cstddef>
#include <string_view>

#include "platform/text/utf8.hpp"

namespace tessmarch::story_export {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

}  // namespace

std::string path_text(const std::filesystem::path& path) {
  const std::string& bytes = path.native();
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::size_t length = text::utf8_sequence_length(s + i, bytes.size() - i);
    if (length == 0) {
      out += kReplacement;
      ++i;
      continue;
    }
    out.append(bytes, i, length);
    i += length;
  }
  return out;
}

}  // namespace tessmarch::story_export
