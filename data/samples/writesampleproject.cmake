# Writes Sample.gld into FOLDER, naming the sample's pictures and music by
# their names relative to it, so that a copied or moved folder still opens
# (Open takes a relative name from the project's own folder): run where the
# sample is assembled, and again where it is installed.
#     cmake -DFOLDER=DIR [-DWRITE_TO=DIR] -P writesampleproject.cmake
# WRITE_TO (default FOLDER) is where the file goes, e.g. under DESTDIR.
if(NOT FOLDER)
  message(FATAL_ERROR "writesampleproject.cmake needs -DFOLDER=")
endif()
if(NOT WRITE_TO)
  set(WRITE_TO "${FOLDER}")
endif()
file(GLOB pictures RELATIVE "${WRITE_TO}" "${WRITE_TO}/*.jpg")
list(SORT pictures)
file(GLOB music RELATIVE "${WRITE_TO}" "${WRITE_TO}/*.wav")

# The project file's lines in their fixed order.
set(lines "")
macro(line text)
  string(APPEND lines "${text}\r\n")
endmacro()
list(LENGTH pictures count)
line("${count}")
foreach(name IN LISTS pictures)
  line("${name}")
endforeach()
line("0")        # slides in list order
line("TRUE")     # stretch to the screen
line("500")      # slide interval, hundredths of a second
line("1500")     # effect duration, ms
line("800")      # effect speed (stored only)
line("8")        # effect block size
# Blinds horizontal, Box out, Dissolve, Expand center, Fade through black,
# Fold down, Pour down, Push left, Quad cover, Shape broad star, Shape spiral
# clockwise, Skip diagonal squares, Uncover right, Wind in, Wipe center
# vertical out, Wipe clockwise, Zoom in
set(effects 0 3 22 25 30 33 38 43 46 56 62 70 88 104 110 111 125)
list(LENGTH effects count)
line("${count}")
foreach(position IN LISTS effects)
  line("${position}")
endforeach()
list(LENGTH music count)
line("${count}")
foreach(name IN LISTS music)
  line("${name}")
endforeach()
line("1")        # restart the music with the show
line("clBlack")  # background colour
line("0")        # no textures
line("1")        # camera on space bar
line("0")        # screen mode
line("30")       # transition speed
line("0")        # scene
line("")         # Flash movie
line("1")        # Flash loop
line("1")        # Flash menu
line("0")        # Flash quality
line("")         # video
line("1")        # video loop
file(WRITE "${WRITE_TO}/Sample.gld" "${lines}")
