# Builds the Debian package of the build folder BIN with CPack and checks that it holds what an
# installation needs: both programs, their data file, the desktop entry and icon, the manual
# page, and a dependency on the Qt libraries the programs link.
#   cmake -DBIN=build/asan -DOUT=some/folder -P tests/package_check.cmake
file(REMOVE_RECURSE "${OUT}")
# Uncompressed and stripped: the test build's programs carry sanitizers and debug lines, and
# packing them as a release would be packed only costs the test time.
execute_process(COMMAND "${CMAKE_CPACK_COMMAND}" --config "${BIN}/CPackConfig.cmake" -B "${OUT}"
                        -D CPACK_DEBIAN_COMPRESSION_TYPE=none -D CPACK_STRIP_FILES=ON
                RESULT_VARIABLE rc OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cpack failed:\n${log}")
endif()
file(GLOB debs "${OUT}/*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one package in ${OUT}, found: ${debs}")
endif()
execute_process(COMMAND dpkg-deb -c ${debs} OUTPUT_VARIABLE files RESULT_VARIABLE rc)
execute_process(COMMAND dpkg-deb -f ${debs} Depends Package OUTPUT_VARIABLE fields)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -c failed")
endif()
foreach(path ./usr/bin/nodrix3 ./usr/bin/nodrix3-cli ./usr/share/nodrix3/RENZYM.txt
        ./usr/share/applications/nodrix3.desktop
        ./usr/share/icons/hicolor/scalable/apps/nodrix3.svg
        ./usr/share/man/man1/nodrix3-cli.1 ./usr/share/doc/nodrix3/guide.md)
  string(FIND "${files}" " ${path}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the package lacks ${path}; it holds:\n${files}")
  endif()
endforeach()
if(NOT fields MATCHES "libqt6widgets6" OR NOT fields MATCHES "Package: nodrix3")
  message(FATAL_ERROR "the package's fields lack the Qt dependency or its name:\n${fields}")
endif()
# The manual page has a section for each command.
execute_process(COMMAND dpkg-deb --fsys-tarfile ${debs} COMMAND tar -xO ./usr/share/man/man1/nodrix3-cli.1
                OUTPUT_VARIABLE page)
foreach(section ".SS convert" ".SS polymorphism" ".SS neutrality")
  string(FIND "${page}" "${section}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the manual page lacks ${section}")
  endif()
endforeach()
message(STATUS "package ${debs}: every file in place")
