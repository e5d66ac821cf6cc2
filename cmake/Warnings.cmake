# Options shared by every target of the project.
add_library(velith_options INTERFACE)
target_compile_options(velith_options INTERFACE
  -Wall -Wextra -Wformat-security
  # Physics and navigation depend on exact float equalities: no fused
  # multiply-add contraction, no fast-math anywhere.
  -ffp-contract=off)
if(VELITH_WERROR)
  target_compile_options(velith_options INTERFACE -Werror)
endif()
if(VELITH_SANITIZE)
  target_compile_options(velith_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(velith_options INTERFACE -fsanitize=address,undefined)
  # Compiled into each executable (a static library member would not be
  # pulled in just to replace the runtime's weak defaults).
  target_sources(velith_options INTERFACE ${CMAKE_SOURCE_DIR}/cmake/sanitizer_defaults.cpp)
endif()
