# Language level, warnings and sanitizers of every target.

# Warnings are errors where the project builds itself, through its presets. In any other build
# they stay warnings: another compiler or other options may give ones that ours does not.
option(YARL_WERROR "Treat warnings as errors" OFF)
option(YARL_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(YARL_FUZZ "Instrument for libFuzzer and build the fuzz targets (clang only)" OFF)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_COMPILE_WARNING_AS_ERROR ${YARL_WERROR})

# Without contraction, floating-point results (and so the sound) are the same on every build.
add_compile_options(-Wall -Wextra -Wconversion -Wshadow -Wno-sign-conversion
                    -Wno-missing-field-initializers -ffp-contract=off)

if(YARL_SANITIZE)
  add_compile_options(-O1 -g1 -fno-omit-frame-pointer
                      -fsanitize=address,undefined -fno-sanitize-recover=all)
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
  add_link_options(-fsanitize=address,undefined)
endif()

if(YARL_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

find_program(CCACHE ccache)
if(CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE})
endif()
