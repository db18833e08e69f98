/*
 * Describes the bullet and decimal list levels and gives each list its numbering instance.
 * ListInstances scans the record once when built; later lookups only read that map.
 */
#include "docx_export/numbering.hpp"

#include <algorithm>

#include <fmt/format.h>

namespace tessmarch::docx_export {

namespace {

// The indent grows by 720 twips, half an inch, per level: 720, 1440, 2160, and 2160 again for
// deeper ones.
NumberingLevel level_of(std::uint8_t level, std::string format, std::string text) {
  const std::uint32_t n = std::min(level, kDeepestListLevel);
  return {.level = n,
          .format = std::move(format),
          .text = std::move(text),
          .left_indent = 720 * (n + 1)};
}

}  // namespace

NumberingLevel bullet_level(std::uint8_t level) { return level_of(level, "bullet", "\u2022"); }

NumberingLevel decimal_level(std::uint8_t level) {
  const unsigned n = std::min(level, kDeepestListLevel);
  // The placeholder counts from 1, so level 1 gives "%2.".
  return level_of(level, "decimal", fmt::format("%{}.", n + 1));
}

ListInstances::ListInstances(const DocxExportDocument& document) {
  for (const auto& board : document.boards)
    for (const auto& column : board.columns)
      for (const auto& card : column.cards)
        for (const auto& block : card.blocks) {
          const auto* item = std::get_if<ListItemBlock>(&block);
          if (!item || !item->list_id) continue;
          // A list id used with both kinds gets two instances, say 10 and 11.
          auto key = std::make_pair(*item->list_id, item->ordered);
          if (by_list_.contains(key)) continue;
          const auto instance = kFirstListInstance + static_cast<std::uint32_t>(extra_.size());
          by_list_.emplace(key, instance);
          extra_.emplace_back(instance, item->ordered ? kDecimalAbstract : kBulletAbstract);
        }
}

std::uint32_t ListInstances::instance_of(const ListItemBlock& item) const {
  // at() throws for a pair not seen by the constructor, so the item must come from the same
  // record.
  if (item.list_id) return by_list_.at({*item.list_id, item.ordered});
  return item.ordered ? kDecimalInstance : kBulletInstance;
}

}  // namespace tessmarch::docx_export
