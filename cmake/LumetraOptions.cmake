# Floating-point expressions are computed as written, with no multiply-add
# contraction: stored pictures depend on the exact float arithmetic, and clang
# (contraction on by default) folds a constant a * b + c as one fused
# operation at compile time while the same expression computed at run time is
# rounded twice, so results would differ between builds and compilers.
add_compile_options(-ffp-contract=off)

# clang links with LLVM's linker when it is installed: about half the time of
# the system linker for the large test programs, the same programs.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  find_program(LUMETRA_LLD NAMES ld.lld-14 ld.lld)
  if(LUMETRA_LLD)
    get_filename_component(lumetra_lld_name ${LUMETRA_LLD} NAME)
    string(REGEX REPLACE "^ld\\." "" lumetra_lld_name ${lumetra_lld_name})
    add_link_options(-fuse-ld=${lumetra_lld_name})
  endif()
endif()

# Sanitizer and fuzzing instrumentation applies to every target below this
# directory, JUCE included, so that its containers and our code agree.
if(LUMETRA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(LUMETRA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "LUMETRA_FUZZ needs clang (e.g. CC=clang-14 CXX=clang++-14)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# The sanitizer builds are Debug builds, so that the framework's assertions
# and ours stay on (no NDEBUG), but at -O1 with line tables only: under ASan
# an unoptimised pixel loop runs several times slower than an optimised one,
# and full debug information makes every object and link much larger. ASan
# and UBSan reports still name the file and line of each frame (inlined
# frames included); LUMETRA_SANITIZER_FAST=OFF gives back -O0 -g for a
# session in the debugger.
option(LUMETRA_SANITIZER_FAST "Build the sanitizer variants (Debug) at -O1 with line tables only" ON)
if((LUMETRA_SANITIZE OR LUMETRA_FUZZ) AND LUMETRA_SANITIZER_FAST)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(lumetra_line_tables -gline-tables-only)
  else()
    set(lumetra_line_tables -g1)
  endif()
  # After Debug's -g on the command line: the last level given wins.
  set(lumetra_sanitizer_fast_options "$<$<CONFIG:Debug>:-O1>" "$<$<CONFIG:Debug>:${lumetra_line_tables}>")
  add_compile_options(${lumetra_sanitizer_fast_options})
endif()

# Precompiled headers (cmake/pch/). clang reads a precompiled header lazily:
# a translation unit that includes the GUI modules drops from about 5 s to
# under 2 s in the sanitizer build, for about 6 s per target to make the
# header. GCC (12) loads its 300 MB header with debug information about as
# slowly as it parses the text, so there it only costs: off by default.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(lumetra_pch_default ON)
else()
  set(lumetra_pch_default OFF)
endif()
option(LUMETRA_PCH "Precompile the framework's headers for the libraries, the tests and the fuzz targets" ${lumetra_pch_default})
if(LUMETRA_PCH AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  # ccache caches objects built with a precompiled header only when told that
  # is safe; clang must also leave the header's time stamp out of it.
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
      "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
      ${CMAKE_CXX_COMPILER_LAUNCHER})
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
  endif()
endif()

# lumetra_precompile(<target> [headers...]): the framework's precompiled
# header (and the extra headers given) for a target of at least three
# translation units; fewer do not repay making it.
function(lumetra_precompile target)
  if(NOT LUMETRA_PCH)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources count)
  if(count LESS 3)
    return()
  endif()
  target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/LumetraFramework.h ${ARGN})
endfunction()

# Unity builds: the listed targets compile their sources eight to a
# translation unit, so the framework's headers are read once per eight files
# (GCC gains nothing from a precompiled header here; this makes its build
# cheaper). Only targets whose sources build and pass as one unit belong
# here: file-static names of different files must not meet. The listed
# libraries build as one unit with GCC 12 (core and platform with clang too),
# and every test passes against them.
# rendering, layers and panels do not build so today, nor the test binaries of
# core, rendering and layers (their files share helper names); the filter,
# stroke and extras libraries are being written and stay out.
set(lumetra_unity_targets
    lumetra_platform lumetra_core lumetra_widgets lumetra_canvas lumetra_app_documents lumetra_app lumetra_online)
option(LUMETRA_UNITY "Build the libraries known to build as one unit as unity builds" ON)
function(lumetra_apply_unity)
  if(NOT LUMETRA_UNITY)
    return()
  endif()
  foreach(target ${lumetra_unity_targets})
    if(TARGET ${target})
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL lumetra_apply_unity)
