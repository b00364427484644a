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

# LUMETRA_LINE_TABLES: a RelWithDebInfo build with clang keeps only the line
# tables (every frame of a backtrace still names its file and line, without
# the types and variables a debugger shows). The test command builds so: its
# objects compile in about a seventh less time and link faster. A build for
# the debugger leaves it off.
option(LUMETRA_LINE_TABLES "RelWithDebInfo with clang: line tables only instead of full debug information" OFF)
if(LUMETRA_LINE_TABLES AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # After RelWithDebInfo's -g on the command line: the last level given wins.
  add_compile_options("$<$<CONFIG:RelWithDebInfo>:-gline-tables-only>")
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

# lumetra_drawing_code(<target>): a library that draws and takes input (the
# widgets, the canvas, the panels, the main component, the window's platform
# seams) compiles without optimisation in the sanitizer builds, as the test
# files there do. Its tests spend their time in the engine below it, which
# keeps -O1, and its files compile in a little over half the time. The
# checks are the same at either level.
function(lumetra_drawing_code target)
  if(lumetra_sanitizer_fast_options)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Debug>:-O0>)
  endif()
endfunction()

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
# translation units; fewer do not repay making it. Targets that compile alike
# share one precompiled header (lumetra_share_precompiled_headers below).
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
  set_property(TARGET ${target} PROPERTY LUMETRA_PCH_HEADERS ${PROJECT_SOURCE_DIR}/cmake/pch/LumetraFramework.h ${ARGN})
  set_property(GLOBAL APPEND PROPERTY LUMETRA_PCH_TARGETS ${target})
endfunction()

# lumetra_compile_settings(<target> <definitions var> <options var>): the
# definitions and options a target compiles with, its own and those of every
# library it links, all the way down (sorted, each once).
function(lumetra_compile_settings target definitions_var options_var)
  set(definitions "")
  set(options "")
  foreach(property COMPILE_DEFINITIONS COMPILE_OPTIONS)
    get_target_property(own ${target} ${property})
    if(own)
      list(APPEND ${property} ${own})
    endif()
  endforeach()
  set(definitions ${COMPILE_DEFINITIONS})
  set(options ${COMPILE_OPTIONS})
  get_target_property(queue ${target} LINK_LIBRARIES)
  if(NOT queue)
    set(queue "")
  endif()
  set(seen "")
  while(queue)
    list(POP_FRONT queue library)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" library "${library}")
    if(NOT TARGET "${library}" OR "${library}" IN_LIST seen)
      continue()
    endif()
    list(APPEND seen "${library}")
    get_target_property(more ${library} INTERFACE_COMPILE_DEFINITIONS)
    if(more)
      list(APPEND definitions ${more})
    endif()
    get_target_property(more ${library} INTERFACE_COMPILE_OPTIONS)
    if(more)
      list(APPEND options ${more})
    endif()
    get_target_property(more ${library} INTERFACE_LINK_LIBRARIES)
    if(more)
      list(APPEND queue ${more})
    endif()
  endwhile()
  foreach(list definitions options)
    if(NOT "${${list}}" STREQUAL "")
      list(REMOVE_DUPLICATES ${list})
      list(SORT ${list})
    endif()
  endforeach()
  set(${definitions_var} "${definitions}" PARENT_SCOPE)
  set(${options_var} "${options}" PARENT_SCOPE)
endfunction()

# Making the precompiled header takes 8 to 15 s of processor time a target.
# Targets whose compiles would read it alike share one: the same kind of
# target (library or program), the same options and headers, and the same
# framework modules (the header includes the windowing ones only where they
# are available). clang takes a precompiled header made with fewer
# definitions than the file's own command line, never with a definition the
# file lacks: the target with the fewest definitions (the lowest floor among
# equals) makes the header, and each other target uses the first made with a
# subset of its own.
function(lumetra_share_precompiled_headers)
  get_property(targets GLOBAL PROPERTY LUMETRA_PCH_TARGETS)
  set(ordered "")
  set(index 1000)
  foreach(target ${targets})
    lumetra_compile_settings(${target} definitions options)
    list(LENGTH definitions count)
    math(EXPR count "1000 + ${count}")
    math(EXPR index "${index} + 1")
    list(APPEND ordered "${count}|${index}|${target}")
  endforeach()
  list(SORT ordered)
  set(owners "")
  foreach(entry ${ordered})
    string(REGEX REPLACE "^[0-9]+\\|[0-9]+\\|" "" target "${entry}")
    lumetra_compile_settings(${target} definitions options)
    get_target_property(type ${target} TYPE)
    get_target_property(pic ${target} POSITION_INDEPENDENT_CODE)
    get_target_property(headers ${target} LUMETRA_PCH_HEADERS)
    set(modules ${definitions})
    list(FILTER modules INCLUDE REGEX "^JUCE_MODULE_AVAILABLE_")
    string(MD5 kind "${type}|${pic}|${options}|${headers}|${modules}")
    set(owner "")
    foreach(candidate ${owners})
      get_target_property(candidate_kind ${candidate} LUMETRA_PCH_KIND)
      get_target_property(candidate_definitions ${candidate} LUMETRA_PCH_DEFINITIONS)
      if(NOT candidate_kind STREQUAL kind)
        continue()
      endif()
      set(subset TRUE)
      foreach(definition ${candidate_definitions})
        if(NOT "${definition}" IN_LIST definitions)
          set(subset FALSE)
          break()
        endif()
      endforeach()
      if(subset)
        set(owner ${candidate})
        break()
      endif()
    endforeach()
    if(owner)
      target_precompile_headers(${target} REUSE_FROM ${owner})
    else()
      target_precompile_headers(${target} PRIVATE ${headers})
      set_target_properties(${target} PROPERTIES LUMETRA_PCH_KIND "${kind}" LUMETRA_PCH_DEFINITIONS "${definitions}")
      list(APPEND owners ${target})
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL lumetra_share_precompiled_headers)

# Unity builds: the listed targets compile their sources eight to a
# translation unit, so each eight files read the headers, instantiate the
# templates they share and write their debug information once. Only targets
# whose sources build and pass as one unit belong here: file-static names of
# different files must not meet (put a file's own helpers in an anonymous
# namespace under a name of its own). Every listed target builds so, and
# every test passes against them. The layer library stays out: its files
# share helper names.
set(lumetra_unity_targets
    lumetra_platform lumetra_core lumetra_rendering lumetra_widgets lumetra_canvas lumetra_panels lumetra_app_documents
    lumetra_app lumetra_online lumetra_filters lumetra_strokes lumetra_extras lumetra_resources
    lumetra_platform_tests lumetra_core_tests lumetra_rendering_tests lumetra_filters_tests lumetra_strokes_tests
    lumetra_resources_tests lumetra_widgets_tests lumetra_canvas_tests lumetra_app_tests lumetra_app_reallayers_tests
    lumetra_online_tests lumetra_plugin_tests lumetra_bench lumetra_layers_tests
    lumetra_panels_tests lumetra_extras_tests lumetra_gui_tests lumetra_e2e_tests)
option(LUMETRA_UNITY "Build the targets known to build as one unit as unity builds" ON)
# The test programs whose cases must run in the order of their files (a
# process-wide registry keeps the first prototype of a class name, the cases
# of the stand-in layers come first, and the GUI tests' parts take their
# cases by position): they are built from batch files of their own, eight
# sources each in the order of the files, linked in that order, and so their
# cases registered in it. (CMake's own batches are linked in an order of its
# own: by batch size alone the last batch first, and by UNITY_GROUP in the
# order of a hash of the group names.) A file marked with the source property
# LUMETRA_UNITY_ENDS_BATCH is the last of its batch: one that includes the X11
# headers, whose macros (None, Bool, Status, KeyPress...) would break the
# files after it.
set(lumetra_unity_ordered_targets lumetra_layers_tests lumetra_panels_tests lumetra_extras_tests lumetra_gui_tests
    lumetra_e2e_tests)
function(lumetra_unity_in_order target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(binary_dir ${target} BINARY_DIR)
  set(folder "${binary_dir}/unity/${target}")
  set(batch 0)
  set(count 0)
  set(content "")
  set(batch_files "")
  foreach(source ${sources})
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    if(IS_ABSOLUTE "${source}")
      set(path "${source}")
    else()
      set(path "${source_dir}/${source}")
    endif()
    string(APPEND content "#include \"${path}\"\n")
    set_source_files_properties(${path} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
    math(EXPR count "${count} + 1")
    get_source_file_property(ends ${path} TARGET_DIRECTORY ${target} LUMETRA_UNITY_ENDS_BATCH)
    if(ends OR count EQUAL 8)
      lumetra_unity_batch_file(file "${folder}" ${batch} "${content}")
      list(APPEND batch_files "${file}")
      math(EXPR batch "${batch} + 1")
      set(count 0)
      set(content "")
    endif()
  endforeach()
  if(count GREATER 0)
    lumetra_unity_batch_file(file "${folder}" ${batch} "${content}")
    list(APPEND batch_files "${file}")
  endif()
  target_sources(${target} PRIVATE ${batch_files})
  # GCC warns of a test fixture in an anonymous namespace outside the main
  # file: in a batch, every file is outside it.
  set_source_files_properties(${batch_files} TARGET_DIRECTORY ${target} PROPERTIES
                              COMPILE_OPTIONS "$<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>")
endfunction()
# Writes a batch file (only when its content changes, so a new configure
# rebuilds nothing) and names it in <out>.
function(lumetra_unity_batch_file out folder batch content)
  if(batch LESS 10)
    set(batch "0${batch}")
  endif()
  set(file "${folder}/batch${batch}.cpp")
  file(CONFIGURE OUTPUT "${file}" CONTENT "/* The sources of one batch, in their order. */\n${content}" @ONLY)
  set(${out} "${file}" PARENT_SCOPE)
endfunction()
function(lumetra_apply_unity)
  if(NOT LUMETRA_UNITY)
    return()
  endif()
  foreach(target ${lumetra_unity_targets})
    if(TARGET ${target})
      if(target IN_LIST lumetra_unity_ordered_targets)
        lumetra_unity_in_order(${target})
      else()
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
      endif()
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL lumetra_apply_unity)
