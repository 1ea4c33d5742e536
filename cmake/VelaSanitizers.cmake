if(VELA_SANITIZE)
  # Halt on the first report: a sanitizer finding is a failed run, never a warning.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()
