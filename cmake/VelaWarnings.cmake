# One interface target carries the warning flags; every target of ours links it PRIVATE.
add_library(vela_warnings INTERFACE)
add_library(vela::warnings ALIAS vela_warnings)
target_compile_options(vela_warnings INTERFACE -Wall -Wextra)
