# Compile flags shared by every target of the project.
add_library(tessmarch_flags INTERFACE)
target_compile_options(tessmarch_flags INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                       -Wno-sign-conversion -Wnon-virtual-dtor -Wold-style-cast)
if(TESSMARCH_WERROR)
  target_compile_options(tessmarch_flags INTERFACE -Werror)
endif()
if(TESSMARCH_SANITIZE)
  target_compile_options(tessmarch_flags INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                         -fno-sanitize-recover=undefined)
  target_link_options(tessmarch_flags INTERFACE -fsanitize=address,undefined)
endif()
if(TESSMARCH_TSAN)
  target_compile_options(tessmarch_flags INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(tessmarch_flags INTERFACE -fsanitize=thread)
endif()
