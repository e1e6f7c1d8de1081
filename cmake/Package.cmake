# The Debian package (scripts/package): install rules in Debian's layout for
# games, the files only a package needs, and CPack's DEB generator.
#   /usr/games/ilsmark                        the launcher (packaging/ilsmark.in)
#   /usr/games/ilsmark-level                  the level tool (tools/leveltool)
#   /usr/lib/games/ilsmark/ilsmark            the game
#   /usr/share/games/ilsmark/Resources/       assets and data, the first save included
# plus the desktop entry, the icon, the AppStream metadata, the man pages,
# the copyright file and changelog, and the example level pack.

set(PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(PACKAGE_BUILD_DIR ${CMAKE_BINARY_DIR}/package)
set(INSTALLED_RESOURCES share/games/ilsmark/Resources)
# Where the AppStream metadata points for the homepage and its screenshots.
set(ILSMARK_HOMEPAGE "https://c-seed-702dbcb8.example/ilsmark" CACHE STRING
    "The game's web address, for the package and its AppStream metadata")
file(MAKE_DIRECTORY ${PACKAGE_BUILD_DIR})

# Made by the build: the icon from the player's standing frame, the metadata
# and man page with the version, and the compressed documents.
add_custom_command(OUTPUT ${PACKAGE_BUILD_DIR}/ilsmark.svg
  COMMAND assetgen icon ${ART_PALETTE} ${CMAKE_SOURCE_DIR}/content/art/PlayerStand.pix
          ${PACKAGE_BUILD_DIR}/ilsmark.svg
  DEPENDS assetgen ${ART_PALETTE} ${CMAKE_SOURCE_DIR}/content/art/PlayerStand.pix
  COMMENT "Drawing the icon ilsmark.svg"
  VERBATIM)
configure_file(${PACKAGING_DIR}/ilsmark.metainfo.xml.in ${PACKAGE_BUILD_DIR}/ilsmark.metainfo.xml @ONLY)
configure_file(${PACKAGING_DIR}/ilsmark.6.in ${PACKAGE_BUILD_DIR}/ilsmark.6 @ONLY)
configure_file(${PACKAGING_DIR}/ilsmark-level.6.in ${PACKAGE_BUILD_DIR}/ilsmark-level.6 @ONLY)
# The launcher with the version it answers --version with.
configure_file(${PACKAGING_DIR}/ilsmark.in ${PACKAGE_BUILD_DIR}/ilsmark @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
               WORLD_READ WORLD_EXECUTE)
# Debian wants documents compressed with gzip -9n (no name or time stamp inside).
foreach(doc ${PACKAGE_BUILD_DIR}/ilsmark.6 ${PACKAGE_BUILD_DIR}/ilsmark-level.6
    ${PACKAGING_DIR}/changelog ${CMAKE_SOURCE_DIR}/docs/making-levels.md)
  get_filename_component(name ${doc} NAME)
  add_custom_command(OUTPUT ${PACKAGE_BUILD_DIR}/${name}.gz
    COMMAND gzip -9nc ${doc} > ${PACKAGE_BUILD_DIR}/${name}.gz
    DEPENDS ${doc}
    COMMENT "Compressing ${name}")
  list(APPEND PACKAGE_FILES ${PACKAGE_BUILD_DIR}/${name}.gz)
endforeach()
add_custom_target(package_files ALL DEPENDS ${PACKAGE_BUILD_DIR}/ilsmark.svg ${PACKAGE_FILES})
# The font is the one fonts-dejavu-core installs, by a link relative within /usr.
file(CREATE_LINK ../../../../fonts/truetype/dejavu/DejaVuSans.ttf
     ${PACKAGE_BUILD_DIR}/DejaVuSans.ttf SYMBOLIC)

install(TARGETS ilsmark RUNTIME DESTINATION lib/games/ilsmark)
if(TARGET ilsmark-level)  # not in the fuzz build
  install(TARGETS ilsmark-level RUNTIME DESTINATION games)
endif()
install(PROGRAMS ${PACKAGE_BUILD_DIR}/ilsmark DESTINATION games)
set(GENERATED_ASSETS ${STAGED_CONTENT})
list(FILTER GENERATED_ASSETS INCLUDE REGEX "^${ASSETS_DIR}/")
list(REMOVE_ITEM GENERATED_ASSETS ${ASSETS_DIR}/DejaVuSans.ttf)
install(FILES ${GENERATED_ASSETS} ${PACKAGE_BUILD_DIR}/DejaVuSans.ttf
        DESTINATION ${INSTALLED_RESOURCES}/Assets)
# Data from the sources, never the run folder, which holds the developer's save.
install(FILES ${DATA_FILES} ${CMAKE_SOURCE_DIR}/content/data/GameData.txt
        DESTINATION ${INSTALLED_RESOURCES}/Data)
install(FILES ${PACKAGING_DIR}/ilsmark.desktop DESTINATION share/applications)
install(FILES ${PACKAGE_BUILD_DIR}/ilsmark.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${PACKAGE_BUILD_DIR}/ilsmark.metainfo.xml DESTINATION share/metainfo)
install(FILES ${PACKAGE_BUILD_DIR}/ilsmark.6.gz ${PACKAGE_BUILD_DIR}/ilsmark-level.6.gz
        DESTINATION share/man/man6)
# The example pack: two small levels with their proven routes.
file(GLOB EXAMPLE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/examples/*)
install(FILES ${EXAMPLE_FILES} DESTINATION share/doc/ilsmark/examples)
install(FILES ${PACKAGING_DIR}/copyright ${PACKAGE_BUILD_DIR}/changelog.gz
        ${PACKAGE_BUILD_DIR}/making-levels.md.gz DESTINATION share/doc/ilsmark)
install(FILES ${PACKAGING_DIR}/lintian-overrides DESTINATION share/lintian/overrides
        RENAME ilsmark)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ilsmark)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER
    "Seed 702dbcb8 maintainers <maintainers@users.noreply.c-seed-702dbcb8.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${ILSMARK_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "side-scrolling platform game in ten cave levels")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Run, jump, drop through one-way platforms and shoot your way through ten
cave levels guarded by patrolling beetles, stalkers and birds, and gather
enough gold to open each level's door. Played with the keyboard alone.
.
Players can draw levels of their own as plain text and play them as a level
pack beside the shipped ones (ilsmark --levels), with records of their own.
The level tool ilsmark-level checks a level, naming every mistake by line
and column; proves that a person can finish it, by searching a route with a
person's timing; and plays that route in a window. An example pack is
included.
.
Every player's progress is kept in their own home folder.")
include(CPack)
