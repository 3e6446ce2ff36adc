# The LibreOffice UNO C++ SDK: the API headers are generated from the installed
# type libraries into the build tree, once, with a stamp file.
set(LO_PROGRAM_DIR /usr/lib/libreoffice/program CACHE PATH "LibreOffice program directory")
set(LO_SDK_DIR /usr/lib/libreoffice/sdk CACHE PATH "LibreOffice SDK directory")

set(UNO_INCLUDE_DIR ${CMAKE_BINARY_DIR}/uno-include)
set(UNO_STAMP ${UNO_INCLUDE_DIR}/.stamp)
add_custom_command(
  OUTPUT ${UNO_STAMP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${UNO_INCLUDE_DIR}
  COMMAND ${LO_SDK_DIR}/bin/cppumaker -Gc -O${UNO_INCLUDE_DIR}
          ${LO_PROGRAM_DIR}/types.rdb ${LO_PROGRAM_DIR}/types/offapi.rdb
  COMMAND ${CMAKE_COMMAND} -E touch ${UNO_STAMP}
  COMMENT "Generating LibreOffice UNO headers"
  VERBATIM)
add_custom_target(uno_headers DEPENDS ${UNO_STAMP})

add_library(uno_sdk INTERFACE)
add_dependencies(uno_sdk uno_headers)
target_include_directories(uno_sdk SYSTEM INTERFACE ${UNO_INCLUDE_DIR} /usr/include/libreoffice)
target_compile_definitions(uno_sdk INTERFACE LINUX UNX CPPU_ENV=gcc3
  LO_PROGRAM_DIR="${LO_PROGRAM_DIR}")
target_link_directories(uno_sdk INTERFACE ${LO_SDK_DIR}/lib)
target_link_libraries(uno_sdk INTERFACE uno_cppu uno_cppuhelpergcc3 uno_sal)
target_link_options(uno_sdk INTERFACE "-Wl,-rpath,${LO_PROGRAM_DIR}")
