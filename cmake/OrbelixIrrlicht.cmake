# Finds the Irrlicht engine the bench is built against and offers it as the
# imported target Irrlicht::Irrlicht.
#
#   ORBELIX_IRRLICHT_DIR  a folder with include/irrlicht.h and lib/libIrrlicht.a
#                         (or a shared library). scripts/setup-deps.sh prints the
#                         one it builds; point it elsewhere for another engine,
#                         for example a 1.9 build.
#   ORBELIX_IRRLICHT_STATIC  the library is static: link its dependencies too.

set(ORBELIX_IRRLICHT_DIR "$ENV{HOME}/.cache/orbelix/irrlicht-1.8.5-tex8" CACHE PATH "Irrlicht engine folder")
option(ORBELIX_IRRLICHT_STATIC "The engine library is static" ON)

# Another folder than at the last configure: find the engine there afresh,
# not the one the cache remembers.
if(NOT "${ORBELIX_IRRLICHT_DIR}" STREQUAL "${_ORBELIX_IRRLICHT_DIR_USED}")
  unset(IRRLICHT_INCLUDE_DIR CACHE)
  unset(IRRLICHT_LIBRARY CACHE)
endif()

# The folder is named outright: a cross-build must not look for it below its
# target root.
find_path(IRRLICHT_INCLUDE_DIR irrlicht.h
  PATHS "${ORBELIX_IRRLICHT_DIR}/include" "${ORBELIX_IRRLICHT_DIR}/include/irrlicht"
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_library(IRRLICHT_LIBRARY NAMES Irrlicht
  PATHS "${ORBELIX_IRRLICHT_DIR}/lib" "${ORBELIX_IRRLICHT_DIR}/lib/Linux"
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT IRRLICHT_INCLUDE_DIR OR NOT IRRLICHT_LIBRARY)
  message(FATAL_ERROR "Irrlicht not found in ORBELIX_IRRLICHT_DIR=${ORBELIX_IRRLICHT_DIR}; run scripts/setup-deps.sh")
endif()
set(_ORBELIX_IRRLICHT_DIR_USED "${ORBELIX_IRRLICHT_DIR}" CACHE INTERNAL "The engine folder of the last configure")

add_library(Irrlicht::Irrlicht UNKNOWN IMPORTED)
set_target_properties(Irrlicht::Irrlicht PROPERTIES
  IMPORTED_LOCATION "${IRRLICHT_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${IRRLICHT_INCLUDE_DIR}")

find_package(OpenGL REQUIRED)
set(_irr_deps OpenGL::GL)
if(ORBELIX_IRRLICHT_STATIC)
  set_property(TARGET Irrlicht::Irrlicht APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS _IRR_STATIC_LIB_)
  if(UNIX AND NOT APPLE AND NOT MINGW)
    find_package(X11 REQUIRED)
    find_package(PNG REQUIRED)
    find_package(ZLIB REQUIRED)
    find_package(JPEG REQUIRED)
    find_package(BZip2 REQUIRED)
    list(APPEND _irr_deps ${X11_X11_LIB} ${X11_Xxf86vm_LIB} ${X11_Xext_LIB} ${X11_Xcursor_LIB}
         PNG::PNG JPEG::JPEG ZLIB::ZLIB BZip2::BZip2)
  elseif(MINGW)
    # The Windows engine of scripts/setup-windows-deps.sh (no bzip2).
    # Everything, the compiler's run-time too, is linked in: the program
    # needs no DLL beyond the system's.
    set(ZLIB_USE_STATIC_LIBS ON)
    find_package(PNG REQUIRED)
    find_package(ZLIB REQUIRED)
    find_package(JPEG REQUIRED)
    list(APPEND _irr_deps PNG::PNG JPEG::JPEG ZLIB::ZLIB gdi32 winmm)
    set_property(TARGET Irrlicht::Irrlicht APPEND PROPERTY INTERFACE_LINK_OPTIONS
      -static -static-libgcc -static-libstdc++)
  endif()
endif()
set_property(TARGET Irrlicht::Irrlicht APPEND PROPERTY INTERFACE_LINK_LIBRARIES ${_irr_deps})

# Engine headers are not ours: keep their warnings out of our build.
set_property(TARGET Irrlicht::Irrlicht APPEND PROPERTY INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${IRRLICHT_INCLUDE_DIR}")
