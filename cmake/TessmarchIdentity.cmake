# The identity in config/application.json as constants: generates
# <dir>/app_config/identity.hpp, for the core and for builds that take only a part of it.
set(TESSMARCH_CONFIG_DIR "${PROJECT_SOURCE_DIR}/config")

function(tessmarch_cpp_literal out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(tessmarch_generate_identity dir)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${TESSMARCH_CONFIG_DIR}/application.json")
  file(READ "${TESSMARCH_CONFIG_DIR}/application.json" json)
  foreach(key identifier productName version applicationName copyright webAddress scheme origin)
    string(JSON value GET "${json}" ${key})
    tessmarch_cpp_literal(value "${value}")
    set(TESSMARCH_CONFIG_${key} "${value}")
  endforeach()
  configure_file("${PROJECT_SOURCE_DIR}/src/app_config/identity.hpp.in" "${dir}/app_config/identity.hpp" @ONLY)
endfunction()
