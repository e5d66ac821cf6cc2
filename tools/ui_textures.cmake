# The interface pictures: velith_make_ui_textures paints every texture that
# tools/UiTextures.h lists into Assets/Textures/. The list of outputs is read
# from that header, so a texture added there is built without a change here.
add_executable(velith_make_ui_textures ${CMAKE_CURRENT_LIST_DIR}/make_ui_textures.cpp)
target_link_libraries(velith_make_ui_textures PRIVATE velith_asset_tools)

set(VELITH_UI_TEXTURE_LIST ${CMAKE_CURRENT_LIST_DIR}/UiTextures.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VELITH_UI_TEXTURE_LIST})
file(STRINGS ${VELITH_UI_TEXTURE_LIST} VELITH_UI_TEXTURE_LINES REGEX "^ *{\"Assets/Textures/[^\"]+\\.dds\"")
set(VELITH_UI_TEXTURE_OUTPUTS "")
foreach(line ${VELITH_UI_TEXTURE_LINES})
  string(REGEX MATCH "Assets/Textures/[^\"]+\\.dds" path "${line}")
  list(APPEND VELITH_UI_TEXTURE_OUTPUTS ${CMAKE_SOURCE_DIR}/${path})
endforeach()
add_custom_command(OUTPUT ${VELITH_UI_TEXTURE_OUTPUTS}
  COMMAND velith_make_ui_textures ${CMAKE_SOURCE_DIR}/Assets/Textures
  DEPENDS velith_make_ui_textures
  COMMENT "Painting the interface textures into Assets/Textures"
  VERBATIM)
add_custom_target(velith_ui_textures ALL DEPENDS ${VELITH_UI_TEXTURE_OUTPUTS})
