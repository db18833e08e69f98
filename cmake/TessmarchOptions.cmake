# Compile flags shared by every target of the project.
add_library(tessmarch_flags INTERFACE)
target_compile_options(tessmarch_flags INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                       -Wno-sign-conversion -Wnon-virtual-dtor -Wold-style-cast)
if(TESSMARCH_WERROR)
  target_compile_options(tessmarch_flags INTERFACE -Werror)
endif()
# Debug information is most of every program's size; compressed, a build takes less
# than half the disk, and debuggers read it as it is.
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
check_cxx_compiler_flag(-gz TESSMARCH_HAS_GZ)
check_linker_flag(CXX -gz TESSMARCH_LINKER_HAS_GZ)
if(TESSMARCH_HAS_GZ AND TESSMARCH_LINKER_HAS_GZ)
  add_compile_options(-gz)
  add_link_options(-gz)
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
