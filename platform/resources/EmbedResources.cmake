# pistevo_embed_resources(TARGET FUNCTION MANIFEST)
#
# Adds to TARGET a resource table made at build time from the files that
# MANIFEST lists, and a function `HINSTANCE FUNCTION()` that returns the table's
# module handle (for FindResourceW, LoadIconW, LoadImageW...). Each manifest line
# is "TYPE ID FILE": TYPE is ICON (an ICO file, found as RT_GROUP_ICON), MENU,
# DIALOG, a number, or any other word, which becomes a named type ("PNG"); FILE
# is relative to the manifest. Blank lines and lines starting with # are skipped.
function(pistevo_embed_resources target function manifest)
  get_filename_component(manifest "${manifest}" ABSOLUTE)
  get_filename_component(folder "${manifest}" DIRECTORY)
  file(STRINGS "${manifest}" lines)
  set(files "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*[^# \t]+[ \t]+[0-9]+[ \t]+(.+)$")
      string(STRIP "${CMAKE_MATCH_1}" file)
      list(APPEND files "${folder}/${file}")
    endif()
  endforeach()
  set(output "${CMAKE_CURRENT_BINARY_DIR}/${function}.cpp")
  set(generator "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/GenerateResourceTable.cmake")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} -DMANIFEST=${manifest} -DOUTPUT=${output} -DFUNCTION=${function} -P ${generator}
    DEPENDS "${manifest}" ${files} "${generator}"
    COMMENT "Resource table ${function} from ${manifest}"
    VERBATIM)
  target_sources(${target} PRIVATE "${output}")
  # The manifest is read again when it changes, so that new files become dependencies.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${manifest}")
endfunction()
