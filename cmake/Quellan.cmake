# Helpers shared by every folder's CMakeLists.txt.

# quellan_sources(<var> <dir>): the C++ sources directly inside <dir> (not below it).
function(quellan_sources var dir)
  file(GLOB found CONFIGURE_DEPENDS "${dir}/*.cpp")
  set(${var} ${found} PARENT_SCOPE)
endfunction()

# quellan_test(<name> LIBS <targets...>): one GoogleTest executable from every .cpp in the
# calling folder, linked with the given libraries, each test registered with CTest.
function(quellan_test name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  quellan_sources(srcs "${CMAKE_CURRENT_SOURCE_DIR}")
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}")
  target_compile_definitions(${name} PRIVATE
    QUELLAN_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    QUELLAN_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name}
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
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
