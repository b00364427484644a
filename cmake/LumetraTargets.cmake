# lumetra_add_subsystem(<folder> [DEPENDS libs...] [PRIVATE_DEPENDS libs...])
# Builds lumetra_<folder> from every .cpp below the folder, except sub-folders
# that build a library of their own (they hold a CMakeLists.txt). The project
# root is the include root, so code includes "core/images/SxImageRgbaBytes.h" and the
# like. Every library links the engine part of JUCE (no windows); a library
# that draws on screen names lumetra_juce_gui (or a library above it) among
# its DEPENDS.
function(lumetra_add_subsystem folder)
  cmake_parse_arguments(ARG "" "" "DEPENDS;PRIVATE_DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  file(GLOB_RECURSE own_libraries LIST_DIRECTORIES false
       "${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt")
  foreach(lists ${own_libraries})
    get_filename_component(subfolder ${lists} DIRECTORY)
    string(REGEX REPLACE "([][+.*()^$?|\\{}])" "\\\\\\1" subfolder_pattern "${subfolder}")
    list(FILTER sources EXCLUDE REGEX "^${subfolder_pattern}/")
  endforeach()
  set(target lumetra_${folder})
  add_library(${target} STATIC ${sources})
  if(NOT sources)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC lumetra_juce_engine ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  lumetra_precompile(${target})
endfunction()
