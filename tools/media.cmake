# The game's sounds and character and prop models, written by the project's
# own tools during the build. Included from tools/CMakeLists.txt; adds its
# outputs to VELITH_GENERATED_ASSETS. The file names come from the plain
# lists in tools/media/.

# velith_media_outputs(<list file> <folder> <variable>): the entries of a
# list of tools/media/ (lines neither empty nor comments), each prefixed
# with the folder; the list is re-read when it changes.
function(velith_media_outputs list folder variable)
  set(file ${CMAKE_CURRENT_SOURCE_DIR}/media/${list})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  file(STRINGS ${file} entries REGEX "^[^#]")
  set(outputs "")
  foreach(entry ${entries})
    list(APPEND outputs ${folder}/${entry})
  endforeach()
  set(${variable} ${outputs} PARENT_SCOPE)
endfunction()

# Sounds: every file of tools/media/sounds.txt, written by make_sounds.
add_executable(velith_make_sounds make_sounds.cpp)
target_link_libraries(velith_make_sounds PRIVATE velith_options)
velith_media_outputs(sounds.txt ${VELITH_ASSETS_DIR}/Audio VELITH_SOUND_OUTPUTS)
add_custom_command(OUTPUT ${VELITH_SOUND_OUTPUTS}
  COMMAND velith_make_sounds ${VELITH_ASSETS_DIR}/Audio
  DEPENDS velith_make_sounds
  COMMENT "Writing the sounds into Assets/Audio"
  VERBATIM)
list(APPEND VELITH_GENERATED_ASSETS ${VELITH_SOUND_OUTPUTS})

# Models: the characters and props of tools/AssetTools/GameModels.cpp with
# their textures, every file of tools/media/models.txt (paths below Assets/).
# The writer runs in the source folder: the model converter looks texture
# names up in Assets/Textures of the working folder.
target_sources(velith_asset_tools PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/AssetTools/GameModels.cpp)
add_executable(velith_make_models make_models.cpp)
target_link_libraries(velith_make_models PRIVATE velith_asset_tools)
velith_media_outputs(models.txt ${VELITH_ASSETS_DIR} VELITH_MEDIA_MODEL_OUTPUTS)
add_custom_command(OUTPUT ${VELITH_MEDIA_MODEL_OUTPUTS}
  COMMAND velith_make_models ${CMAKE_SOURCE_DIR}
  DEPENDS velith_make_models
  COMMENT "Writing the character and prop models into Assets/Models"
  VERBATIM)
list(APPEND VELITH_GENERATED_ASSETS ${VELITH_MEDIA_MODEL_OUTPUTS})
