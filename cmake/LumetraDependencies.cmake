# Third-party code, all from Debian packages.
find_package(JUCE 7.0.5 CONFIG REQUIRED)
# JUCE's recommended flags give Debug builds -g -O0, after every option of
# ours: the sanitizer builds at -O1 (LumetraOptions.cmake) keep only its
# Release flags.
if(lumetra_sanitizer_fast_options)
  set_property(TARGET juce_recommended_config_flags PROPERTY INTERFACE_COMPILE_OPTIONS "$<$<CONFIG:Release>:-O3>")
endif()
find_package(TIFF REQUIRED)
find_package(JPEG REQUIRED)
find_package(PNG REQUIRED)
find_package(ZLIB REQUIRED)
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(IMAGEQUANT REQUIRED IMPORTED_TARGET imagequant)
# The system's font fallback order (platform/FontFallback.cpp): the framework
# reads font files itself but knows no order in which to look for a letter a
# font lacks.
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
# Text as the desktop lays it out (core/text/SxTextShaper.cpp): HarfBuzz
# shapes the runs of a font file, FriBidi orders the paragraphs.
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
pkg_check_modules(FRIBIDI REQUIRED IMPORTED_TARGET fribidi)

if(NOT TARGET Potrace::Potrace)
  find_path(POTRACE_INCLUDE_DIR potracelib.h REQUIRED)
  find_library(POTRACE_LIBRARY potrace REQUIRED)
  add_library(Potrace::Potrace UNKNOWN IMPORTED)
  set_target_properties(Potrace::Potrace PROPERTIES IMPORTED_LOCATION "${POTRACE_LIBRARY}"
                        INTERFACE_INCLUDE_DIRECTORIES "${POTRACE_INCLUDE_DIR}")
endif()
if(NOT TARGET CImg::CImg)
  find_path(CIMG_INCLUDE_DIR CImg.h REQUIRED)
  add_library(CImg::CImg INTERFACE IMPORTED)
  set_target_properties(CImg::CImg PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${CIMG_INCLUDE_DIR}"
                        INTERFACE_COMPILE_DEFINITIONS "cimg_display=0")
endif()

# The JUCE modules are INTERFACE libraries whose sources compile into every
# target that links them. We compile them once, into two libraries, and hand
# their include directories and every definition on to the users, so that
# JUCE's headers read the same in every translation unit. All JUCE settings
# of the project live here and nowhere else.
#
# lumetra_juce_engine: juce_core, juce_events, juce_data_structures and
#   juce_graphics; no window, no JUCE_STANDALONE_APPLICATION. core/,
#   rendering/, layers/ and everything that renders without a window link
#   only this one.
# lumetra_juce_gui: juce_gui_basics and juce_gui_extra on top of the engine
#   part, with JUCE_STANDALONE_APPLICATION. Its definitions are a superset of
#   the engine's: the extra ones (the two JUCE_MODULE_AVAILABLE_juce_gui_*
#   and JUCE_STANDALONE_APPLICATION) change nothing in the engine modules'
#   headers on this platform, so the engine objects serve both.
add_library(lumetra_juce_engine STATIC)
target_link_libraries(lumetra_juce_engine
  PRIVATE
    juce::juce_core juce::juce_events juce::juce_data_structures juce::juce_graphics
  PUBLIC
    juce::juce_recommended_config_flags
    # Debian's JUCE calls the system codecs; JUCE's CMake only adds them to juce_add_* targets.
    JPEG::JPEG PNG::PNG ZLIB::ZLIB Threads::Threads ${CMAKE_DL_LIBS})
target_compile_definitions(lumetra_juce_engine
  PUBLIC
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_LOG_ASSERTIONS=1
  INTERFACE
    $<TARGET_PROPERTY:lumetra_juce_engine,COMPILE_DEFINITIONS>)
target_include_directories(lumetra_juce_engine INTERFACE $<TARGET_PROPERTY:lumetra_juce_engine,INCLUDE_DIRECTORIES>)
set_target_properties(lumetra_juce_engine PROPERTIES POSITION_INDEPENDENT_CODE ON)
# Fonts are loaded by JUCE at run time; freetype is linked.
pkg_check_modules(FREETYPE2 REQUIRED IMPORTED_TARGET freetype2)
target_link_libraries(lumetra_juce_engine PUBLIC PkgConfig::FREETYPE2)

# Only the two GUI modules' own sources: linking their JUCE targets would
# compile the engine modules a second time. X11 and friends are loaded by
# JUCE at run time.
add_library(lumetra_juce_gui STATIC)
foreach(module juce_gui_basics juce_gui_extra)
  get_target_property(module_sources juce::${module} INTERFACE_SOURCES)
  target_sources(lumetra_juce_gui PRIVATE ${module_sources})
  target_compile_definitions(lumetra_juce_gui PUBLIC JUCE_MODULE_AVAILABLE_${module}=1)
endforeach()
target_link_libraries(lumetra_juce_gui PUBLIC lumetra_juce_engine)
target_compile_definitions(lumetra_juce_gui PUBLIC JUCE_STANDALONE_APPLICATION=1)
set_target_properties(lumetra_juce_gui PROPERTIES POSITION_INDEPENDENT_CODE ON)

# The framework's module files are the largest of the sanitizer builds and
# take two to three times as long to compile at -O1; our pixel code runs in
# our own files, so the framework's own stay at -O0 (with line tables) there.
# They keep the address checks (a buffer of ours that the framework reads
# past is still caught) and the fuzzers' coverage, but not the checks for
# undefined behaviour, which are for our own code and took most of the
# framework's compile time (the GUI module: 79 s of a processor, 49 s
# without them).
#
# The GUI modules (widgets, windows, the event loop's X11 side) read none of
# the outside bytes that the fuzzers and the sanitizer tests are about; like
# the system's codec libraries they are built without the address checks and
# the fuzzers' coverage too (the C library calls they make, memcpy and the
# like, are still checked). That halves the largest file of the sanitizer
# build: juce_gui_basics took 43 s of a processor, 24 s without them.
if(lumetra_sanitizer_fast_options)
  foreach(target lumetra_juce_engine lumetra_juce_gui)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Debug>:-O0>)
    if(LUMETRA_SANITIZE OR LUMETRA_FUZZ)
      target_compile_options(${target} PRIVATE -fno-sanitize=undefined)
    endif()
  endforeach()
  if(LUMETRA_SANITIZE OR LUMETRA_FUZZ)
    target_compile_options(lumetra_juce_gui PRIVATE -fno-sanitize=address)
  endif()
  if(LUMETRA_FUZZ)
    target_compile_options(lumetra_juce_gui PRIVATE -fno-sanitize=fuzzer-no-link)
  endif()
endif()
