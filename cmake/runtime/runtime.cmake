# The bundled runtime: ProgramFolder/runtime/ (the libraries beyond the
# desktop baseline, Qt's plugins, the web engine's process and files, the
# sound font) and one pack per saver kind in ProgramFolder/InnoSetup/runtime/
# (plus midi.gdpack for savers with MIDI music),
# compressed here once per build so that ISCC.exe only copies them.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(PATCHELF_EXECUTABLE patchelf REQUIRED)
find_program(ZSTD_EXECUTABLE zstd REQUIRED)

get_target_property(gd_qt_core_location Qt6::Core IMPORTED_LOCATION_RELWITHDEBINFO)
if(NOT gd_qt_core_location)
  get_target_property(gd_qt_core_location Qt6::Core LOCATION)
endif()
set(gd_qt_plugins "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}")
set(gd_qt_libexec "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_LIBEXECS}")
set(gd_qt_data "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_DATA}")
set(gd_qt_translations "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS}")
set(gd_sound_font "/usr/share/sounds/sf2/TimGM6mb.sf2")
set(gd_runtime "${GD_PROGRAM_FOLDER}/runtime")

# FluidSynth is opened when the first MIDI synthesiser is made, and Qt
# Multimedia's part (libgdqtmedia.so) when the first sampled track or video
# plays, so no program names them: the runtime carries them by file name.
# FluidSynth, the libraries only it needs (sound file codecs, SDL, JACK, ...)
# and the sound font travel in the extra pack "midi", which the compiler adds
# to a saver with MIDI music only.
file(REAL_PATH "${GD_FLUIDSYNTH_LIBRARY}" gd_fluidsynth_file)
string(REGEX MATCH "libfluidsynth[.]so[.][0-9]+" gd_fluidsynth_soname "${gd_fluidsynth_file}")
get_filename_component(gd_fluidsynth_dir "${gd_fluidsynth_file}" DIRECTORY)

set(gd_common_plugins
  "\"platforms/libqxcb.so\", \"xcbglintegrations/libqxcb-glx-integration.so\", \"xcbglintegrations/libqxcb-egl-integration.so\"")

file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/runtime-bundle.json" CONTENT "{
  \"version\": \"${PROJECT_VERSION}\",
  \"runtime\": \"${gd_runtime}\",
  \"packs\": \"${GD_PROGRAM_FOLDER}/InnoSetup/runtime\",
  \"cache\": \"${CMAKE_BINARY_DIR}/runtime-cache\",
  \"baseline\": \"${CMAKE_CURRENT_LIST_DIR}/baseline-libraries.txt\",
  \"qtPlugins\": \"${gd_qt_plugins}\",
  \"level\": 19,
  \"parts\": {
    \"base\": {
      \"programs\": [\"$<TARGET_FILE:glimmerdeck_program>\"],
      \"plugins\": [${gd_common_plugins}, \"platforms/libqoffscreen.so\",
                    \"imageformats/libqico.so\", \"imageformats/libqjpeg.so\", \"imageformats/libqgif.so\",
                    \"multimedia/libgstreamermediaplugin.so\"],
      \"libraries\": {\"$<TARGET_FILE_NAME:gdqtmedia>\": \"$<TARGET_FILE:gdqtmedia>\"},
      \"data\": {\"lib/$<TARGET_FILE_NAME:glimmerdeck_program>\": \"$<TARGET_FILE:glimmerdeck_program>\"}
    },
    \"midi\": {
      \"libraries\": {\"${gd_fluidsynth_soname}\": \"${gd_fluidsynth_dir}/${gd_fluidsynth_soname}\"},
      \"data\": {\"sf2/TimGM6mb.sf2\": \"${gd_sound_font}\"}
    },
    \"3d\": {\"programs\": [\"$<TARGET_FILE:vantor>\"]},
    \"flash\": {
      \"programs\": [\"$<TARGET_FILE:gdflashplayer>\"],
      \"executables\": {\"libexec/QtWebEngineProcess\": \"${gd_qt_libexec}/QtWebEngineProcess\"},
      \"data\": {\"resources/qtwebengine_resources.pak\": \"${gd_qt_data}/resources/qtwebengine_resources.pak\",
               \"resources/qtwebengine_resources_100p.pak\": \"${gd_qt_data}/resources/qtwebengine_resources_100p.pak\",
               \"resources/qtwebengine_resources_200p.pak\": \"${gd_qt_data}/resources/qtwebengine_resources_200p.pak\",
               \"translations/qtwebengine_locales/en-US.pak\": \"${gd_qt_translations}/qtwebengine_locales/en-US.pak\"}
    },
    \"setup\": {
      \"executables\": {\"libexec/glimmerdeck-setup\": \"$<TARGET_FILE:installer_program>\"},
      \"plugins\": [${gd_common_plugins}]
    },
    \"tools\": {\"programs\": [\"$<TARGET_FILE:glimmerdeck-tool>\", \"$<TARGET_FILE:iscc_compiler>\"]}
  },
  \"kinds\": {
    \"slideshow\": [\"base\", \"setup\"],
    \"3d\": [\"base\", \"3d\", \"setup\"],
    \"flash\": [\"base\", \"flash\", \"setup\"],
    \"video\": [\"base\", \"setup\"],
    \"setup\": [\"setup\"]
  },
  \"extras\": {\"midi\": [\"midi\"]}
}
")

add_custom_target(runtime ALL
  COMMAND "${Python3_EXECUTABLE}" "${CMAKE_CURRENT_LIST_DIR}/bundle.py" --config "${CMAKE_BINARY_DIR}/runtime-bundle.json"
  COMMENT "Assembling the bundled runtime"
  VERBATIM)
add_dependencies(runtime glimmerdeck glimmerdeck_program gdqtmedia vantor gdflashplayer installer_program installer_stub
  iscc_compiler glimmerdeck-tool)
