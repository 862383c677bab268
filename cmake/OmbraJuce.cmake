# JUCE's modules compiled once into two static libraries: the headless modules every
# layer may use, and the graphical and audio-device modules only the windows use.
# A library sees the headers of the modules it links and no others, so a GUI include
# in a headless layer fails to compile.

set(OMBRA_JUCE_HEADLESS_MODULES juce_core juce_events juce_data_structures juce_audio_basics juce_osc)
set(OMBRA_JUCE_GUI_MODULES juce_graphics juce_gui_basics juce_gui_extra juce_audio_devices
    juce_audio_formats juce_audio_processors juce_audio_utils)

# Settings shared by every translation unit that includes a JUCE header.
add_library(ombra_juce_config INTERFACE)
# No X shared-memory images: JUCE marks a segment for removal only when its window's
# image is destroyed, so a program ended by a signal (a logout, a kill) leaves one
# System V segment per window until the next boot; once the system's table is full,
# JUCE's fallback leaks an image header for every window it paints.
target_compile_definitions(ombra_juce_config INTERFACE
    JUCE_USE_XSHM=0 JUCE_MODAL_LOOPS_PERMITTED=1 JUCE_USE_CURL=1 JUCE_WEB_BROWSER=1 JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_STANDALONE_APPLICATION=1 JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1 JUCE_USE_MP3AUDIOFORMAT=0
    JUCE_PLUGINHOST_VST3=0 JUCE_PLUGINHOST_LADSPA=0 JUCE_PLUGINHOST_LV2=0
    JUCE_APPLICATION_NAME_STRING="Ombra" JUCE_APPLICATION_VERSION_STRING="${PROJECT_VERSION}")
target_link_libraries(ombra_juce_config INTERFACE juce::juce_recommended_config_flags)

# A folder of links to the given modules only, for the include path of a layer.
function(ombra_juce_header_folder folder)
    get_target_property(modules_root juce::juce_core INTERFACE_JUCE_MODULE_PATH)
    file(MAKE_DIRECTORY ${folder})
    foreach(module IN LISTS ARGN)
        file(CREATE_LINK ${modules_root}/${module} ${folder}/${module} SYMBOLIC)
    endforeach()
endfunction()

# One static library of the given modules' own sources (their dependencies come from
# the libraries it links), with the modules' definitions, search paths and system
# libraries.
function(ombra_juce_library name)
    add_library(${name} STATIC)
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON UNITY_BUILD OFF)
    target_link_libraries(${name} PUBLIC ombra_juce_config)
    foreach(module IN LISTS ARGN)
        get_target_property(sources juce::${module} INTERFACE_JUCE_MODULE_SOURCES)
        get_target_property(includes juce::${module} INTERFACE_INCLUDE_DIRECTORIES)
        get_target_property(definitions juce::${module} INTERFACE_COMPILE_DEFINITIONS)
        get_target_property(libraries juce::${module} INTERFACE_LINK_LIBRARIES)
        target_sources(${name} PRIVATE ${sources})
        target_include_directories(${name} PRIVATE ${includes})
        target_compile_definitions(${name} PUBLIC ${definitions})
        foreach(library IN LISTS libraries)
            # Other modules are linked as libraries of their own, never compiled twice.
            if(NOT library MATCHES "^(juce::)?juce_(core|events|data_structures|audio_basics|osc|graphics|gui_basics|gui_extra|audio_devices|audio_formats|audio_processors|audio_utils)$")
                target_link_libraries(${name} PUBLIC ${library})
            endif()
        endforeach()
    endforeach()
    # The modules' sources warn in ways that are not ours to mend.
    target_compile_options(${name} PRIVATE -w)
    # Much of what the fuzz targets feed (audio files, settings XML, images) is read
    # by JUCE's own parsers: without coverage there the fuzzer mutates blind.
    if(OMBRA_FUZZ)
        target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
    # JUCE's GIF decoder reads two bytes before its buffer, inside its own object, for
    # every picture: that report alone is suppressed (scripts/ubsan-suppressions.txt),
    # which needs the check to be one the sanitizer can return from.
    if(OMBRA_SANITIZE MATCHES "undefined")
        target_compile_options(${name} PRIVATE -fsanitize-recover=array-bounds)
    endif()
endfunction()

ombra_juce_library(ombra_juce_headless ${OMBRA_JUCE_HEADLESS_MODULES})
target_link_libraries(ombra_juce_headless PUBLIC juce::pkgconfig_JUCE_CURL_LINUX_DEPS Threads::Threads ${CMAKE_DL_LIBS})
ombra_juce_header_folder(${CMAKE_BINARY_DIR}/juce-headless ${OMBRA_JUCE_HEADLESS_MODULES})
target_include_directories(ombra_juce_headless SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/juce-headless)

ombra_juce_library(ombra_juce_gui ${OMBRA_JUCE_GUI_MODULES})
target_link_libraries(ombra_juce_gui PUBLIC ombra_juce_headless
    juce::pkgconfig_JUCE_IMG_LINUX_DEPS juce::pkgconfig_JUCE_BROWSER_LINUX_DEPS PkgConfig::AUDIOCODECS)
get_target_property(OMBRA_JUCE_MODULES_ROOT juce::juce_core INTERFACE_JUCE_MODULE_PATH)
target_include_directories(ombra_juce_gui SYSTEM INTERFACE ${OMBRA_JUCE_MODULES_ROOT})
