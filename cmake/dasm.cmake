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

# Assembles `source` and lets the C++ files of `target` include its bytes as "<stem>.inc".
function(yarl_embed_assembled target source)
  cmake_path(GET source STEM name)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/generated)
  set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/list_bytes.cmake)
  yarl_assemble(${source} ${dir}/${name}.bin)
  add_custom_command(
    OUTPUT ${dir}/${name}.inc
    COMMAND ${CMAKE_COMMAND} -Dinput=${dir}/${name}.bin -Doutput=${dir}/${name}.inc -P ${script}
    DEPENDS ${dir}/${name}.bin ${script}
    VERBATIM)
  target_sources(${target} PRIVATE ${dir}/${name}.inc)
  target_include_directories(${target} PRIVATE ${dir})
endfunction()
