find_program(DASM dasm REQUIRED)

# Assembles the 6502 file `source` into the raw image `output`. Further arguments are the files
# that it includes.
function(yarl_assemble source output)
  cmake_path(GET source PARENT_PATH source_dir)
  cmake_path(GET output PARENT_PATH output_dir)
  file(MAKE_DIRECTORY ${output_dir})
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${DASM} ${source} -I${source_dir} -f3 -R -o${output}
    DEPENDS ${source} ${ARGN}
    VERBATIM)
endfunction()
