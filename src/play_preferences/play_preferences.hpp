// The play-code flag that every play-mode window shares; false at each start.
#pragma once

#include "platform/guarded.hpp"

namespace tessmarch::play_preferences {

class PlayPreferences {
 public:
  Guarded<bool>& code_expanded() { return code_expanded_; }

 private:
  Guarded<bool> code_expanded_{false};
};

}  // namespace tessmarch::play_preferences
