# Draws one of the README's pictures with the render tool and compares it
# with the picture kept in docs/, byte for byte: a change that alters what the
# window looks like at a default size shows here, and the picture is then
# rendered again on purpose.
#
#   cmake -DRENDER=<quillo_render> -DPICTURE=<docs/x.png> -DOUT=<file> "-DARGS=a;b" -P RenderedPicture.cmake
get_filename_component(out_dir "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${out_dir}/home")
set(ENV{HOME} "${out_dir}/home")

execute_process(COMMAND "${RENDER}" "${OUT}" ${ARGS} RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the render tool failed (${status})")
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUT}" "${PICTURE}" RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${OUT} differs from ${PICTURE}")
endif()
