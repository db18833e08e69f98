/*
 * Keeps one gate object in a function-local static, whose initialisation is thread-safe.
 */
#include "document_io/gates.hpp"

namespace tessmarch::document_io {

DocumentGates& process_gates() {
  static DocumentGates gates;
  return gates;
}

}  // namespace tessmarch::document_io
