// The project directory grants made while the application runs, keyed by the
// project's folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>

#include "platform/guarded.hpp"

namespace tessmarch::asset_access {

struct ProjectGrant {
  std::filesystem::path directory;
  std::uint64_t retain_count = 0;
};

class ProjectScopeState {
 public:
  Guarded<std::map<std::filesystem::path, ProjectGrant>>& grants() { return grants_; }

 private:
  Guarded<std::map<std::filesystem::path, ProjectGrant>> grants_;
};

}  // namespace tessmarch::asset_access
