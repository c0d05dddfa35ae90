# The game binary does not load FFmpeg at start: its libraries (and the codec libraries they pull
# in) are opened when the first video plays. Fails when a link brings them back into the list the
# loader maps at start. Run as: cmake -DBIN=<game binary> -P check_lazy_libraries.cmake
execute_process(COMMAND ldd ${BIN} OUTPUT_VARIABLE libraries RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ldd ${BIN} failed (${rc})")
endif()
string(REGEX MATCHALL "lib(avformat|avcodec|avutil|swscale|swresample)\\.so[.0-9]*" found "${libraries}")
if(found)
  list(REMOVE_DUPLICATES found)
  message(FATAL_ERROR "${BIN} maps FFmpeg at start: ${found}")
endif()
