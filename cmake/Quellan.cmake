# Helpers shared by every folder's CMakeLists.txt. Every target lists its own source files.

# quellan_test(<name> [QT] SOURCES <files...> LIBS <targets...>): one GoogleTest executable from the
# listed sources of the calling folder, linked with the given libraries, each test registered with
# CTest. With QT the program also gets one QApplication for all its tests
# (tests/support/QtTestApplication.cpp).
# In a ThreadSanitizer build (QUELLAN_TSAN) only the programs named in QUELLAN_TSAN_TESTS are
# made, as dependencies of the target tsan_tests, and only their tests are registered, listed
# when ctest runs (so that the sanitizer's run-time set-up applies to the listing too); the
# others stay defined, left out of every build.
function(quellan_test name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;LIBS" ${ARGN})
  set(discovery_mode POST_BUILD)
  set(exclude "")
  if(QUELLAN_TSAN)
    if(name IN_LIST QUELLAN_TSAN_TESTS)
      set(discovery_mode PRE_TEST)
    else()
      set(exclude EXCLUDE_FROM_ALL)
    endif()
  endif()
  if(NOT ARG_SOURCES)
    message(FATAL_ERROR "quellan_test(${name}): SOURCES lists the test files")
  endif()
  set(srcs ${ARG_SOURCES})
  if(ARG_QT)
    find_package(Qt6 REQUIRED COMPONENTS Widgets)
    list(APPEND srcs "${CMAKE_SOURCE_DIR}/tests/support/QtTestApplication.cpp")
    list(APPEND ARG_LIBS Qt6::Widgets)
  endif()
  add_executable(${name} ${exclude} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}")
  target_compile_definitions(${name} PRIVATE
    QUELLAN_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    QUELLAN_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # The precompiled headers of tests/support: the test framework, the standard library and, for
  # programs with windows, Qt's widgets are compiled once for every test program. A precompiled
  # header serves only code compiled as it was; Qt asks its users for -fPIC, so every test program
  # is compiled so, whether it links Qt or not.
  target_compile_options(${name} PRIVATE -fPIC)
  if(ARG_QT)
    target_precompile_headers(${name} REUSE_FROM test_precompiled_qt)
  else()
    target_precompile_headers(${name} REUSE_FROM test_precompiled)
  endif()
  if(exclude)
    return()
  endif()
  if(QUELLAN_TSAN)
    add_dependencies(tsan_tests ${name})
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
    DISCOVERY_MODE ${discovery_mode}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SDL_AUDIODRIVER=dummy")
endfunction()

# quellan_bench(<name> SOURCES <files...> LIBS <targets...>): a Google Benchmark program.
function(quellan_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}")
endfunction()

# quellan_embed_resources(<Module> TYPE <type> NAMES <name-or-id...> FILES <file...>)
#
# Builds the files into the program as resources of one module, found at run time by type and
# by name or numeric id, the way ResourceReader reads pictures of type "IMAGE".
#
#   quellan_embed_resources(GameImages TYPE IMAGE
#     NAMES 173          175           KEYCAP
#     FILES gamename.png copyright.png keycap.png)
#   target_link_libraries(gamecore PRIVATE GameImages)
#
# - <Module> becomes a static library target and a C++ function of the same name,
#   `const ResourceModule& <Module>()`, declared in the generated header "<folder>/<Module>.h",
#   where <folder> is the calling CMakeLists.txt's folder relative to the project root (so
#   assets/CMakeLists.txt gives #include "assets/GameImages.h"). The table is an ordinary
#   function in that library: code that calls it links it in, and nothing registers itself.
# - NAMES and FILES pair up in order. A name made only of digits is a numeric id (1 to 65535);
#   any other name is a text name of letters, digits and underscores, matched without regard
#   to case. TYPE is matched the same way.
# - Relative FILES are taken from the calling folder. Each file becomes its own generated source,
#   remade when the file changes.
function(quellan_embed_resources module)
  cmake_parse_arguments(ARG "" "TYPE" "NAMES;FILES" ${ARGN})
  if(NOT module MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    message(FATAL_ERROR "quellan_embed_resources: ${module} is not usable as a C++ name")
  endif()
  if(NOT ARG_TYPE MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    message(FATAL_ERROR "quellan_embed_resources(${module}): TYPE must be a name such as IMAGE")
  endif()
  list(LENGTH ARG_NAMES name_count)
  list(LENGTH ARG_FILES file_count)
  if(NOT name_count EQUAL file_count OR name_count EQUAL 0)
    message(FATAL_ERROR "quellan_embed_resources(${module}): NAMES and FILES must pair up")
  endif()
  string(TOUPPER "${ARG_TYPE}" type)

  file(RELATIVE_PATH folder "${CMAKE_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  set(out_dir "${CMAKE_CURRENT_BINARY_DIR}")
  set(generated "")
  set(declarations "")
  set(entries "")
  set(seen "")
  math(EXPR last "${name_count} - 1")
  foreach(i RANGE ${last})
    list(GET ARG_NAMES ${i} name)
    list(GET ARG_FILES ${i} input)
    get_filename_component(input "${input}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    if(name MATCHES "^[0-9]+$")
      if(name LESS 1 OR name GREATER 65535)
        message(FATAL_ERROR "quellan_embed_resources(${module}): id ${name} is outside 1 to 65535")
      endif()
      math(EXPR id "${name}")
      set(text "")
    elseif(name MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
      set(id 0)
      string(TOUPPER "${name}" text)
    else()
      message(FATAL_ERROR "quellan_embed_resources(${module}): bad resource name '${name}'")
    endif()
    set(key "${id}:${text}")
    if(key IN_LIST seen)
      message(FATAL_ERROR "quellan_embed_resources(${module}): resource ${name} is given twice")
    endif()
    list(APPEND seen "${key}")

    set(symbol "${module}_${i}")
    set(source "${out_dir}/${module}_${i}.cpp")
    add_custom_command(OUTPUT "${source}"
      COMMAND "${CMAKE_COMMAND}" "-DINPUT=${input}" "-DOUTPUT=${source}" "-DSYMBOL=${symbol}"
              -P "${QUELLAN_EMBED_SCRIPT}"
      DEPENDS "${input}" "${QUELLAN_EMBED_SCRIPT}"
      COMMENT "Embedding ${name} from ${input}"
      VERBATIM)
    list(APPEND generated "${source}")
    string(APPEND declarations
      "extern const unsigned char ${symbol}[];\nextern const std::size_t ${symbol}_size;\n")
    string(APPEND entries
      "        {u\"${type}\", ${id}, u\"${text}\", quellan_embedded::${symbol}, quellan_embedded::${symbol}_size},\n")
  endforeach()

  file(CONFIGURE OUTPUT "${out_dir}/${module}.h" CONTENT
"// Generated by quellan_embed_resources: the built-in resources of ${module}.
#pragma once

#include \"common/foundation/ResourceModule.h\"

// The module's resource table, valid for the whole run.
const ResourceModule& ${module}();
" @ONLY)
  file(CONFIGURE OUTPUT "${out_dir}/${module}_table.cpp" CONTENT
"// Generated by quellan_embed_resources: the resource table of ${module}.
#include \"${folder}/${module}.h\"

#include <cstddef>
#include <iterator>

namespace quellan_embedded {
${declarations}}

const ResourceModule& ${module}() {
    static const ResourceEntry entries[] = {
${entries}    };
    static const ResourceModule module(entries, std::size(entries));
    return module;
}
" @ONLY)

  add_library(${module} STATIC "${out_dir}/${module}_table.cpp" ${generated})
  target_include_directories(${module} PUBLIC "${CMAKE_BINARY_DIR}")
  target_link_libraries(${module} PUBLIC foundation)
endfunction()

set(QUELLAN_EMBED_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/EmbedFile.cmake")

# quellan_fuzz(<name> SOURCES <files...> LIBS <targets...>): a libFuzzer program for a reader of
# outside data, built only in the fuzz build (QUELLAN_FUZZ=ON: clang, the libraries compiled with
# -fsanitize=fuzzer-no-link,address,undefined; see the top-level CMakeLists.txt).
#
# Where things are: every fuzz target lives in tests/fuzz/, one source <Name>Fuzz.cpp each,
# declared in tests/fuzz/CMakeLists.txt; its seed corpus is the committed folder
# tests/fuzz/corpus/<name>/ (small files, one interesting input each). A finding becomes a fixture
# of the reader's ordinary tests, and its input may join the seed corpus.
#
# Each target is also a CTest test of the fuzz build that runs it for QUELLAN_FUZZ_SECONDS
# (`make test` a few seconds with a fixed QUELLAN_FUZZ_SEED, `make fuzz` longer with a new seed
# each run) over the seeds. New inputs it finds go to <build>/tests/fuzz/corpus/<name>/, crashes
# to <build>/tests/fuzz/artifacts/, never into the source tree. The target `fuzzers` builds every
# fuzz program and only what they link.
function(quellan_fuzz name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_SOURCES)
    message(FATAL_ERROR "quellan_fuzz(${name}): SOURCES lists the fuzz target's files")
  endif()
  set(seeds "${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/${name}")
  if(NOT IS_DIRECTORY "${seeds}")
    message(FATAL_ERROR "quellan_fuzz(${name}): the seed corpus ${seeds} is missing")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}")
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  if(NOT TARGET fuzzers)
    add_custom_target(fuzzers)
  endif()
  add_dependencies(fuzzers ${name})

  set(work "${CMAKE_CURRENT_BINARY_DIR}/corpus/${name}")
  set(artifacts "${CMAKE_CURRENT_BINARY_DIR}/artifacts")
  file(MAKE_DIRECTORY "${work}" "${artifacts}")
  add_test(NAME ${name}
    COMMAND ${name} -max_total_time=${QUELLAN_FUZZ_SECONDS} -seed=${QUELLAN_FUZZ_SEED} -timeout=10 -rss_limit_mb=2048
            -print_final_stats=1 "-artifact_prefix=${artifacts}/${name}-" "${work}" "${seeds}"
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
  set_tests_properties(${name} PROPERTIES TIMEOUT 600)
endfunction()

# quellan_qt_precompiled(<library>): the library, which has windows, compiles against one shared
# precompiled header, cmake/QtPrecompiled.h (Qt's widgets and the standard library), instead of
# parsing those headers again in every source file. The header is held by a library of its own,
# compiled as every library is.
function(quellan_qt_precompiled library)
  if(NOT TARGET qt_precompiled)
    find_package(Qt6 REQUIRED COMPONENTS Widgets)
    add_library(qt_precompiled STATIC EXCLUDE_FROM_ALL "${CMAKE_SOURCE_DIR}/cmake/QtPrecompiled.cpp")
    target_link_libraries(qt_precompiled PRIVATE Qt6::Widgets)
    target_precompile_headers(qt_precompiled PRIVATE "${CMAKE_SOURCE_DIR}/cmake/QtPrecompiled.h")
  endif()
  target_precompile_headers(${library} REUSE_FROM qt_precompiled)
endfunction()
