// The interface build's files as compiled into the program. Defined by source
// generated at build time, linked only into the desktop executable.
#pragma once

#include <array>
#include <span>

#include "embedded_files/embedded_table.hpp"

namespace tessmarch::embedded_files {

const EmbeddedTable& interface_table();

}  // namespace tessmarch::embedded_files
