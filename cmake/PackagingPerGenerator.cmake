# Read by cpack for each generator it runs (CPACK_PROJECT_CONFIG_FILE).
# The Debian package installs under /usr; every other package, the source
# package above all, keeps its files where they are in the tree it packs.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
endif()
