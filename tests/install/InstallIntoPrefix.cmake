# cmake -DBUILD_DIR=... -DPREFIX=... -P InstallIntoPrefix.cmake: a fresh
# install of the build's default component into PREFIX.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(
  COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix "${PREFIX}" --component Unspecified
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
