// The table of every command the interface may call, by exact name.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "app/command.hpp"

namespace tessmarch::app {

struct PlannedCommand {
  std::string_view name;
  CommandKind kind;
};

class CommandTable {
 public:
  explicit CommandTable(std::vector<CommandEntry> entries);

  // Exact, byte-for-byte match; null for unknown names.
  const CommandEntry* find(std::string_view name) const;
  const std::vector<CommandEntry>& entries() const { return entries_; }

 private:
  std::vector<CommandEntry> entries_;
};

// The application's commands.
const CommandTable& command_table();

// Commands of the interface whose modules are not built yet; they are answered
// "Command {} not found" until they are.
std::span<const PlannedCommand> planned_commands();

}  // namespace tessmarch::app
