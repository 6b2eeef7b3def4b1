# Include roots that state the layers. The sources spell a header from src/ ("runtime/format.h",
# "toolkit/toolkit.h"); instead of handing every target the whole of src/, each library gets a
# root of its own in the build tree that holds links to the headers it offers, under the folder
# name the sources spell. A header that a target neither owns nor links to is not found, so code
# that reaches past a library's interface fails to build.
#
# vermandol_headers(<target> <PUBLIC|PRIVATE|INTERFACE> <folder> <path>...)
#   Each <path> (a header or a folder, relative to the calling directory) appears in the root as
#   <folder>/<path>; the path "." (or "..") offers the calling directory (or its parent) itself
#   as <folder>. The root is rebuilt at each configure run, so a header taken off the list is
#   gone from it.
function(vermandol_headers target scope folder)
  string(TOLOWER "${scope}" _scope)
  set(_root "${CMAKE_BINARY_DIR}/include/${target}.${_scope}")
  get_property(_made GLOBAL PROPERTY VERMANDOL_INCLUDE_ROOTS)
  if(NOT _root IN_LIST _made)
    # Removes the links, never what they point to.
    file(REMOVE_RECURSE "${_root}")
    set_property(GLOBAL APPEND PROPERTY VERMANDOL_INCLUDE_ROOTS "${_root}")
    target_include_directories(${target} ${scope} "${_root}")
  endif()
  foreach(_path IN LISTS ARGN)
    get_filename_component(_original "${_path}" ABSOLUTE)
    if(NOT EXISTS "${_original}")
      message(FATAL_ERROR "vermandol_headers(${target}): no ${_original}")
    endif()
    if(_path MATCHES "^\\.\\.?$")
      set(_link "${_root}/${folder}")
    else()
      set(_link "${_root}/${folder}/${_path}")
    endif()
    get_filename_component(_parent "${_link}" DIRECTORY)
    file(MAKE_DIRECTORY "${_parent}")
    file(CREATE_LINK "${_original}" "${_link}" SYMBOLIC)
  endforeach()
endfunction()

# vermandol_host_headers(<target> <include dir> <folder>)
#   A header-only library that Debian installs as <include dir>/<folder> (CLI11, nlohmann-json),
#   for <target> alone. The cross compiler must not see the rest of the host's /usr/include: it
#   gets a root that links to that folder only.
function(vermandol_host_headers target include_dir folder)
  if(CMAKE_CROSSCOMPILING)
    set(_root "${CMAKE_BINARY_DIR}/include/host.${folder}")
    file(MAKE_DIRECTORY "${_root}")
    file(CREATE_LINK "${include_dir}/${folder}" "${_root}/${folder}" SYMBOLIC)
    target_include_directories(${target} SYSTEM PRIVATE "${_root}")
  else()
    target_include_directories(${target} SYSTEM PRIVATE "${include_dir}")
  endif()
endfunction()
