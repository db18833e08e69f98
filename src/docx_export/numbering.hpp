// The two list schemes of the Word export and the numbering instance of each list.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "docx_export/record.hpp"

namespace tessmarch::docx_export {

inline constexpr std::uint32_t kBulletAbstract = 1;
inline constexpr std::uint32_t kDecimalAbstract = 2;
// Items without a list id share these instances.
inline constexpr std::uint32_t kBulletInstance = 1;
inline constexpr std::uint32_t kDecimalInstance = 2;
inline constexpr std::uint32_t kFirstListInstance = 10;
inline constexpr std::uint8_t kDeepestListLevel = 2;

struct NumberingLevel {
  std::uint32_t level = 0;
  std::uint32_t start = 1;
  std::string format{};  // "bullet" or "decimal"
  std::string text{};    // "•", or "%1." to "%3."
  std::string justification = "left";
  std::uint32_t left_indent = 0;
  std::uint32_t hanging_indent = 320;
};

// Levels 0 to 2; deeper levels take level 2.
NumberingLevel bullet_level(std::uint8_t level);
NumberingLevel decimal_level(std::uint8_t level);

// One numbering instance per distinct (list id, ordered) pair, numbered from 10 in
// the order the pairs first appear in the record.
class ListInstances {
 public:
  explicit ListInstances(const DocxExportDocument& document);

  // The instance of an item: its list's, or the shared one of its kind.
  std::uint32_t instance_of(const ListItemBlock& item) const;
  // Instances from 10 upward with their abstract numbering, in order.
  const std::vector<std::pair<std::uint32_t, std::uint32_t>>& extra_instances() const { return extra_; }

 private:
  std::map<std::pair<std::uint64_t, bool>, std::uint32_t> by_list_;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> extra_;
};

}  // namespace tessmarch::docx_export
