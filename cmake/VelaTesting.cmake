# vela_add_gtest(<target> LABEL <deliverable> [PLATFORM <qpa>] SOURCES <files...> LIBS <targets...>)
# One GoogleTest program per deliverable, linked against the deliverable (never its sources), run
# offscreen with its settings and files in a temporary folder (see testsupport). PLATFORM names
# another Qt platform plugin, such as xcb for the cases that need a real X server.
function(vela_add_gtest target)
  cmake_parse_arguments(ARG "" "LABEL;PLATFORM" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_PLATFORM)
    set(ARG_PLATFORM offscreen)
  endif()
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} vela::testsupport GTest::gtest GTest::gmock vela::warnings)
  gtest_discover_tests(${target}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${ARG_LABEL}
               ENVIRONMENT "QT_QPA_PLATFORM=${ARG_PLATFORM};ASAN_OPTIONS=detect_leaks=1:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endfunction()
