# Copies data/Profiles and data/textures into the ProgramFolder. Bundled files
# are refreshed; the user's own ("My 3D Scene.pro", "mytexture.jpg") are only
# put in place when they are missing, so a rebuild never undoes an edit.
foreach(kind Profiles textures)
  file(MAKE_DIRECTORY "${TARGET}/${kind}")
  file(GLOB files "${SOURCE}/${kind}/*")
  foreach(file IN LISTS files)
    get_filename_component(name "${file}" NAME)
    set(destination "${TARGET}/${kind}/${name}")
    if(name STREQUAL "My 3D Scene.pro" OR name STREQUAL "mytexture.jpg")
      if(NOT EXISTS "${destination}")
        file(COPY "${file}" DESTINATION "${TARGET}/${kind}")
      endif()
    else()
      file(COPY_FILE "${file}" "${destination}" ONLY_IF_DIFFERENT)
    endif()
  endforeach()
endforeach()
