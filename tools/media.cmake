# The game's sounds and character and prop models, written by the project's
# own tools during the build. Included from tools/CMakeLists.txt; adds its
# outputs to VELITH_GENERATED_ASSETS. The file names come from the plain
# lists in tools/media/.

# Sounds: every file of tools/media/sounds.txt, written by make_sounds.
add_executable(velith_make_sounds make_sounds.cpp)
target_link_libraries(velith_make_sounds PRIVATE velith_options)
set(VELITH_SOUND_LIST ${CMAKE_CURRENT_SOURCE_DIR}/media/sounds.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VELITH_SOUND_LIST})
file(STRINGS ${VELITH_SOUND_LIST} VELITH_SOUND_FILES REGEX "^[^#]")
set(VELITH_SOUND_OUTPUTS "")
foreach(name ${VELITH_SOUND_FILES})
  list(APPEND VELITH_SOUND_OUTPUTS ${VELITH_ASSETS_DIR}/Audio/${name})
endforeach()
add_custom_command(OUTPUT ${VELITH_SOUND_OUTPUTS}
  COMMAND velith_make_sounds ${VELITH_ASSETS_DIR}/Audio
  DEPENDS velith_make_sounds
  COMMENT "Writing the sounds into Assets/Audio"
  VERBATIM)
list(APPEND VELITH_GENERATED_ASSETS ${VELITH_SOUND_OUTPUTS})
