# Included by the top-level file before any target exists when VELA_FUZZ is on: every library of
# ours is built with libFuzzer's coverage hooks and the address and undefined-behaviour sanitizers,
# so the fuzz targets see the branches of the code they drive. Only the targets link the fuzzer's
# own main.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "VELA_FUZZ needs clang++ (configure with -DCMAKE_CXX_COMPILER=clang++)")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                    -fno-omit-frame-pointer -gline-tables-only)
add_link_options(-fsanitize=address,undefined)
