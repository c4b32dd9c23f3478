# nlohmann-json for a cross build: the header-only library is found among
# the build machine's headers (Debian: nlohmann-json3-dev) and copied,
# alone, into the build tree, which the target's include path then names.
# Pointing the cross compiler at the build machine's include folder itself
# would put glibc's headers before the target's C library.
find_path(KBC_JSON_HOST_INCLUDE nlohmann/json.hpp NO_CMAKE_FIND_ROOT_PATH)
set(nlohmann_json_FOUND FALSE)
if(KBC_JSON_HOST_INCLUDE)
  set(kbc_json_staged ${CMAKE_BINARY_DIR}/staged/include)
  file(COPY ${KBC_JSON_HOST_INCLUDE}/nlohmann DESTINATION ${kbc_json_staged})
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${kbc_json_staged})
  set(nlohmann_json_FOUND TRUE)
endif()
