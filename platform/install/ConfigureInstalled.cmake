# Run by the install for each pistevo_install_configured() file, in the
# install script's own scope (it adds to the install's manifest): writes the
# template with these variables replaced.
#   PISTEVO_INSTALLED_BINDIR, PISTEVO_INSTALLED_LIBDIR, PISTEVO_INSTALLED_DATADIR,
#   PISTEVO_INSTALLED_MANDIR, PISTEVO_INSTALLED_SYSCONFDIR
#       the directories of this install, in full
#   ROFF_PREFIX, ROFF_BINDIR, ROFF_LIBDIR, ROFF_DATADIR, ROFF_MANDIR,
#   ROFF_SYSCONFDIR
#       the prefix and those as a manual page writes them inside double quotes
#   DESKTOP_EXEC   the program as a desktop entry's Exec= names it
#   UNIT_EXEC      the program as a systemd unit's ExecStart= names it
include(${CMAKE_CURRENT_LIST_DIR}/ExecQuoting.cmake)

list(GET _pistevo_dirs 0 PISTEVO_INSTALLED_BINDIR)
list(GET _pistevo_dirs 1 PISTEVO_INSTALLED_LIBDIR)
list(GET _pistevo_dirs 2 PISTEVO_INSTALLED_DATADIR)
list(GET _pistevo_dirs 3 PISTEVO_INSTALLED_MANDIR)
list(GET _pistevo_dirs 4 PISTEVO_INSTALLED_SYSCONFDIR)
foreach(_pistevo_dir BINDIR LIBDIR DATADIR MANDIR SYSCONFDIR)
  if(NOT IS_ABSOLUTE "${PISTEVO_INSTALLED_${_pistevo_dir}}")
    set(PISTEVO_INSTALLED_${_pistevo_dir} "${CMAKE_INSTALL_PREFIX}/${PISTEVO_INSTALLED_${_pistevo_dir}}")
  endif()
endforeach()
pistevo_roff_quoted(ROFF_PREFIX "${CMAKE_INSTALL_PREFIX}")
foreach(_pistevo_dir BINDIR LIBDIR DATADIR MANDIR SYSCONFDIR)
  pistevo_roff_quoted(ROFF_${_pistevo_dir} "${PISTEVO_INSTALLED_${_pistevo_dir}}")
endforeach()
if(NOT IS_ABSOLUTE "${_pistevo_destination}")
  set(_pistevo_destination "${CMAKE_INSTALL_PREFIX}/${_pistevo_destination}")
endif()

if(_pistevo_program)
  pistevo_desktop_exec(DESKTOP_EXEC "${PISTEVO_INSTALLED_BINDIR}" "${_pistevo_program}")
  pistevo_unit_quoted(UNIT_EXEC "${PISTEVO_INSTALLED_BINDIR}/${_pistevo_program}")
endif()

file(READ "${_pistevo_template}" _pistevo_text)
string(CONFIGURE "${_pistevo_text}${_pistevo_append}" _pistevo_text @ONLY)
set(_pistevo_file "${_pistevo_destination}/${_pistevo_name}")
set(_pistevo_staged "$ENV{DESTDIR}${_pistevo_file}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${_pistevo_file}")
if(EXISTS "${_pistevo_staged}")
  file(READ "${_pistevo_staged}" _pistevo_installed)
  if(_pistevo_installed STREQUAL _pistevo_text)
    message(STATUS "Up-to-date: ${_pistevo_staged}")
    return()
  endif()
endif()
message(STATUS "Installing: ${_pistevo_staged}")
file(WRITE "${_pistevo_staged}" "${_pistevo_text}")
