# The game binary does not load at start the libraries it opens on first use: FFmpeg (and the
# codec libraries it pulls in) with the first video, libnotify (and GLib) with the first desktop
# notification. Fails when a link brings one back into the list the loader maps at start.
# Run as: cmake -DBIN=<game binary> -P check_lazy_libraries.cmake
execute_process(COMMAND ldd ${BIN} OUTPUT_VARIABLE libraries RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ldd ${BIN} failed (${rc})")
endif()
string(REGEX MATCHALL "lib(avformat|avcodec|avutil|swscale|swresample|notify|glib-2\\.0|gobject-2\\.0|gio-2\\.0)\\.so[.0-9]*"
       found "${libraries}")
if(found)
  list(REMOVE_DUPLICATES found)
  message(FATAL_ERROR "${BIN} maps at start what it should open on first use: ${found}")
endif()
