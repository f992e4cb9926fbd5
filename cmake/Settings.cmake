# Build settings of the game. Each is a cache variable with a default of our own; all of them end up
# in one generated header, <delvora/Settings.h>.
set(DELVORA_FONT "" CACHE STRING "Font file for text fields; empty means ask fontconfig for a sans font")
set(DELVORA_APP_ID "com.delvora.game" CACHE STRING "Application identifier, also the seed of the device id hash")

configure_file(${CMAKE_CURRENT_LIST_DIR}/Settings.h.in ${CMAKE_BINARY_DIR}/generated/delvora/Settings.h @ONLY)
