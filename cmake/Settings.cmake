# Build settings of the game. Each is a cache variable with a default of our own; all of them end up
# in one generated header, <delvora/Settings.h>. Override with -D on the cmake command line.
set(DELVORA_FONT "" CACHE STRING "Font file for text fields; empty means ask fontconfig for a sans font")
set(DELVORA_APP_ID "com.delvora.game" CACHE STRING "Application identifier, also the seed of the device id hash")

# Ad networks. The defaults are our test identifiers of the right forms, not live accounts.
set(DELVORA_ADMOB_ANDROID "ca-app-pub-0000000000000000/1000000001" CACHE STRING "AdMob interstitial ad unit, Android")
set(DELVORA_ADMOB_IOS "ca-app-pub-0000000000000000/1000000002" CACHE STRING "AdMob interstitial ad unit, iOS")
set(DELVORA_CHARTBOOST_APP_ID "5d1e0a7c3b2f4e6a8c9d0b1e" CACHE STRING "Chartboost app id (24 lowercase hex)")
set(DELVORA_CHARTBOOST_SIGNATURE "3f7a9c1e5b2d4f6a8c0e1b3d5f7a9c2e4b6d8f0a" CACHE STRING "Chartboost app signature (40 lowercase hex)")
set(DELVORA_AMAZON_APP_KEY "7c2e9a4f1b6d3e8a5c0f2b7d4e9a1c6f" CACHE STRING "Amazon app key (32 lowercase hex), Android only")

# The game's ids on the two stores: the free-stuff panel gives the one of its platform to the app-rating
# service, which opens that store page. The iOS id is the one the Facebook share link of data/app.xml names.
set(DELVORA_STORE_ID_ANDROID "com.delvora.game" CACHE STRING "Store id on Android (the package identifier)")
set(DELVORA_STORE_ID_IOS "1498273650" CACHE STRING "Store id on iOS (the numeric App Store id)")
# Build folders configured with the earlier iOS default keep it in their cache; move them to the game's id.
if(DELVORA_STORE_ID_IOS STREQUAL "1492837465")
  set(DELVORA_STORE_ID_IOS "1498273650" CACHE STRING "Store id on iOS (the numeric App Store id)" FORCE)
endif()
if(NOT "${DELVORA_STORE_ID_ANDROID}" MATCHES "^[A-Za-z0-9._]+$")
  message(FATAL_ERROR "DELVORA_STORE_ID_ANDROID must be a package identifier (letters, digits, '.' and '_')")
endif()
if(NOT "${DELVORA_STORE_ID_IOS}" MATCHES "^[0-9]+$")
  message(FATAL_ERROR "DELVORA_STORE_ID_IOS must be the numeric App Store id")
endif()

# The stand-in ad networks of this build: each one present, absent (not installed on the device) or
# failing (installed, but every load fails). Flags override them at run time (--ads).
set(DELVORA_ADS_ADMOB "present" CACHE STRING "Stand-in AdMob client: present, absent or failing")
set(DELVORA_ADS_CHARTBOOST "present" CACHE STRING "Stand-in Chartboost client: present, absent or failing")
set(DELVORA_ADS_AMAZON "present" CACHE STRING "Stand-in Amazon client: present, absent or failing")
set(DELVORA_ADS_CACHE_DELAY_MS "2500" CACHE STRING "Time a stand-in network takes to cache an ad, in ms")
set(DELVORA_ADS_REWARD "10" CACHE STRING "Reward amount the stand-in Chartboost reports for a watched video")
set(DELVORA_ADS_VIDEO_MS "5000" CACHE STRING "Length of the stand-in rewarded video, in ms")

# Analytics: where hits go. Empty sends nothing (one console line says so); a publisher's build names its
# collector, e.g. -DDELVORA_ANALYTICS_URL=https://collector.example/batch. --analytics-url overrides it.
set(DELVORA_ANALYTICS_URL "" CACHE STRING "Analytics collector address (http or https); empty: send nothing")
# The libcurl shared library the analytics sender loads when its first hit goes out.
set(DELVORA_CURL_LIBRARY "libcurl.so.4" CACHE STRING "File name of the libcurl shared library, loaded on first use")
# The SDL_mixer shared library the audio output loads when it opens, after the first frames.
set(DELVORA_MIXER_LIBRARY "libSDL2_mixer-2.0.so.0" CACHE STRING "File name of the SDL_mixer shared library, loaded when the audio opens")

# The constant half of the save file's key (device id, "_", this). Changing it makes every existing save
# unreadable, so a release keeps it; the default is ours, set a private one with -D for store builds.
set(DELVORA_SAVE_KEY "b00fd3d46cf0ad19a129f4f28414147b" CACHE STRING "Save file key constant (32 lowercase hex)")

foreach(check
    "DELVORA_CHARTBOOST_APP_ID;^[0-9a-f]+$;24"
    "DELVORA_CHARTBOOST_SIGNATURE;^[0-9a-f]+$;40"
    "DELVORA_AMAZON_APP_KEY;^[0-9a-f]+$;32"
    "DELVORA_SAVE_KEY;^[0-9a-f]+$;32")
  list(GET check 0 var)
  list(GET check 1 pattern)
  list(GET check 2 len)
  string(LENGTH "${${var}}" actual)
  if(NOT "${${var}}" MATCHES "${pattern}" OR NOT actual EQUAL len)
    message(FATAL_ERROR "${var} must be ${len} lowercase hexadecimal characters")
  endif()
endforeach()
foreach(var DELVORA_ADS_ADMOB DELVORA_ADS_CHARTBOOST DELVORA_ADS_AMAZON)
  if(NOT "${${var}}" MATCHES "^(present|absent|failing)$")
    message(FATAL_ERROR "${var} must be present, absent or failing")
  endif()
endforeach()
foreach(var DELVORA_ADS_CACHE_DELAY_MS DELVORA_ADS_REWARD DELVORA_ADS_VIDEO_MS)
  if(NOT "${${var}}" MATCHES "^[0-9]+$")
    message(FATAL_ERROR "${var} must be a whole number")
  endif()
endforeach()
if(NOT DELVORA_ANALYTICS_URL STREQUAL "" AND NOT DELVORA_ANALYTICS_URL MATCHES "^https?://")
  message(FATAL_ERROR "DELVORA_ANALYTICS_URL must be empty or an http or https address")
endif()
foreach(var DELVORA_ADMOB_ANDROID DELVORA_ADMOB_IOS)
  if(NOT "${${var}}" MATCHES "^ca-app-pub-[0-9]+/[0-9]+$")
    message(FATAL_ERROR "${var} must be an AdMob ad-unit identifier (ca-app-pub-N/N)")
  endif()
endforeach()

configure_file(${CMAKE_CURRENT_LIST_DIR}/Settings.h.in ${CMAKE_BINARY_DIR}/generated/delvora/Settings.h @ONLY)
