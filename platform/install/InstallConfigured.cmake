# pistevo_install_configured(TEMPLATE DESTINATION [RENAME NAME] [PROGRAM NAME]
#                            [APPEND TEXT] [VARIABLES NAME...])
#
# Installs TEMPLATE into DESTINATION (relative to the prefix, or absolute) with
# its @VARIABLE@s replaced when it is installed rather than when the tree is
# configured, so that the paths it names are those of the prefix it goes
# under (`cmake --install --prefix P`), without the DESTDIR of a staged
# install. ConfigureInstalled.cmake, which the install runs, says which
# variables there are; PROGRAM names the installed program of DESKTOP_EXEC
# and UNIT_EXEC, APPEND adds TEXT after the template's own, and VARIABLES
# are variables of the configured tree that the template uses as well.
function(pistevo_install_configured template destination)
  cmake_parse_arguments(arg "" "RENAME;PROGRAM;APPEND" "VARIABLES" ${ARGN})
  get_filename_component(template ${template} ABSOLUTE)
  get_filename_component(name ${template} NAME)
  if(arg_RENAME)
    set(name ${arg_RENAME})
  endif()
  set(configured "")
  foreach(variable ${arg_VARIABLES})
    string(APPEND configured "set(${variable} [==[${${variable}}]==])\n")
  endforeach()
  install(CODE "${configured}
    set(_pistevo_template [==[${template}]==])
    set(_pistevo_destination [==[${destination}]==])
    set(_pistevo_name [==[${name}]==])
    set(_pistevo_program [==[${arg_PROGRAM}]==])
    set(_pistevo_append [==[${arg_APPEND}]==])
    set(_pistevo_dirs [==[${CMAKE_INSTALL_BINDIR}]==] [==[${CMAKE_INSTALL_LIBDIR}]==] [==[${CMAKE_INSTALL_DATADIR}]==]
      [==[${CMAKE_INSTALL_MANDIR}]==] [==[${CMAKE_INSTALL_SYSCONFDIR}]==])
    include([==[${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ConfigureInstalled.cmake]==])")
endfunction()
