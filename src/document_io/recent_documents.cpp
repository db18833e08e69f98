#include "document_io/recent_documents.hpp"

namespace tessmarch::document_io {

void restore_recent_document_scopes(shell::AppHandle&) {}

}  // namespace tessmarch::document_io
