# Installs the build into a fresh temporary prefix and checks that the
# program and the files the desktop looks for are where it looks.
# Run as: cmake -DBUILD_DIR=... -DPREFIX=... -P install_test.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(path
    bin/velmora
    share/applications/velmora.desktop
    share/mime/packages/velmora.xml
    share/icons/hicolor/64x64/apps/velmora.png)
  if(NOT EXISTS "${PREFIX}/${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
file(READ "${PREFIX}/share/applications/velmora.desktop" desktop)
if(NOT desktop MATCHES "\nExec=velmora %F\n" OR NOT desktop MATCHES "\nIcon=velmora\n")
  message(FATAL_ERROR "the .desktop file does not start velmora with its icon")
endif()
file(REMOVE_RECURSE "${PREFIX}")
