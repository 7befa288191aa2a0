# The one place where JUCE is configured and compiled.
#
# JUCE must exist once per process: the program, libApp.so and every test share one
# MessageManager. So the modules are compiled once into the shared library `kelvanto_juce`,
# which re-exports the module definitions and include folder to everything that links it.

find_package(JUCE 7.0.5 CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(KELVANTO_SYSTEM_CODECS REQUIRED IMPORTED_TARGET flac ogg vorbis vorbisenc vorbisfile libpng libjpeg zlib)
pkg_check_modules(KELVANTO_SYSTEM_GUI REQUIRED IMPORTED_TARGET freetype2 fontconfig alsa jack libcurl)

# Only the modules the code uses: each one costs a long compile, and juce_audio_utils would also
# bring juce_audio_processors (plug-in hosting) with it.
set(KELVANTO_JUCE_MODULES
    juce_core juce_events juce_data_structures juce_graphics juce_gui_basics
    juce_audio_basics juce_audio_devices juce_audio_formats)

# Every framework switch lives here; nothing else in the tree sets a JUCE_* flag.
set(KELVANTO_JUCE_DEFINITIONS
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_STANDALONE_APPLICATION=1
    JUCE_USE_MP3AUDIOFORMAT=1
    JUCE_USE_FLAC=1
    JUCE_USE_OGGVORBIS=1
    JUCE_INCLUDE_FLAC_CODE=0
    JUCE_INCLUDE_OGGVORBIS_CODE=0
    JUCE_INCLUDE_PNGLIB_CODE=0
    JUCE_INCLUDE_JPEGLIB_CODE=0
    JUCE_INCLUDE_ZLIB_CODE=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=1
    JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
    JUCE_JACK=1
    JUCE_ALSA=1
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_USE_XRANDR=1
    JUCE_USE_XINERAMA=1
    JUCE_USE_XCURSOR=1
    JUCE_USE_XSHM=1
    JUCE_USE_XRENDER=0
    JUCE_CHECK_MEMORY_LEAKS=0
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)
foreach(module IN LISTS KELVANTO_JUCE_MODULES)
    list(APPEND KELVANTO_JUCE_DEFINITIONS JUCE_MODULE_AVAILABLE_${module}=1)
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/KelvantoJucePatch.cmake)

add_library(kelvanto_juce SHARED)
# Each module's source is already one large unit; they are not batched together.
set_target_properties(kelvanto_juce PROPERTIES POSITION_INDEPENDENT_CODE ON UNITY_BUILD OFF)
foreach(module IN LISTS KELVANTO_JUCE_MODULES)
    target_link_libraries(kelvanto_juce PRIVATE juce::${module})
endforeach()
target_compile_definitions(kelvanto_juce PUBLIC ${KELVANTO_JUCE_DEFINITIONS})
target_include_directories(kelvanto_juce SYSTEM PUBLIC ${JUCE_MODULES_DIR})
target_link_libraries(kelvanto_juce
    PRIVATE PkgConfig::KELVANTO_SYSTEM_CODECS PkgConfig::KELVANTO_SYSTEM_GUI
    PUBLIC Threads::Threads ${CMAKE_DL_LIBS})
# JUCE's own sources are not ours to warn about.
target_compile_options(kelvanto_juce PRIVATE -w)
