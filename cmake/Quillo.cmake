# Build helpers shared by the plug-ins, the tests, the benchmarks and the tools.
#
# Each build switch (instrument or control) has one shared-code library made by
# juce_add_plugin. It compiles the framework modules and our own sources once;
# everything else links it, so the framework is never compiled per executable.

set(QUILLO_SOURCE_DIRS data engine controls editor)

set(QUILLO_JUCE_DEFINITIONS
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_FORCE_USE_LEGACY_PARAM_IDS=1
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

# A small VST3 host of our own (the host tests, the host benchmark) compiles
# the framework with hosting switched on and knows where the bundles are.
set(QUILLO_HOST_DEFINITIONS
    JUCE_PLUGINHOST_VST3=1
    JUCE_PLUGINHOST_LADSPA=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_DISPLAY_SPLASH_SCREEN=0
    QUILLO_INSTRUMENT_VST3="$<GENEX_EVAL:$<TARGET_PROPERTY:QuilloInstrument_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>"
    QUILLO_CONTROL_VST3="$<GENEX_EVAL:$<TARGET_PROPERTY:QuilloControl_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>")

set(QUILLO_WARNING_OPTIONS -Wall -Wextra -Wno-unused-parameter)

function(quillo_our_sources out_var)
    set(sources)
    foreach(dir IN LISTS QUILLO_SOURCE_DIRS)
        file(GLOB dir_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${dir}/*.cpp")
        list(APPEND sources ${dir_sources})
    endforeach()
    set(${out_var} ${sources} PARENT_SCOPE)
endfunction()

# quillo_add_plugin(<target> CONTROL_BUILD 0|1 PRODUCT_NAME <name> PLUGIN_CODE <code>
#                   IS_SYNTH TRUE|FALSE VST3_CATEGORIES <categories...>)
function(quillo_add_plugin target)
    cmake_parse_arguments(ARG "" "CONTROL_BUILD;PRODUCT_NAME;PLUGIN_CODE;IS_SYNTH" "VST3_CATEGORIES" ${ARGN})

    juce_add_plugin(${target}
        PRODUCT_NAME "${ARG_PRODUCT_NAME}"
        PLUGIN_NAME "${ARG_PRODUCT_NAME}"
        DESCRIPTION "Editor and librarian for the Talisar synthesizer"
        COMPANY_NAME "Tarv Music"
        BUNDLE_ID "com.tarvmusic.${target}"
        VERSION ${PROJECT_VERSION}
        PLUGIN_MANUFACTURER_CODE Tarv
        PLUGIN_CODE ${ARG_PLUGIN_CODE}
        FORMATS VST3 Standalone
        IS_SYNTH ${ARG_IS_SYNTH}
        NEEDS_MIDI_INPUT TRUE
        NEEDS_MIDI_OUTPUT TRUE
        IS_MIDI_EFFECT FALSE
        EDITOR_WANTS_KEYBOARD_FOCUS FALSE
        COPY_PLUGIN_AFTER_BUILD FALSE
        VST3_CATEGORIES ${ARG_VST3_CATEGORIES})

    quillo_our_sources(sources)
    target_sources(${target} PRIVATE ${sources})
    set_source_files_properties(${sources} PROPERTIES COMPILE_OPTIONS "${QUILLO_WARNING_OPTIONS}")

    target_compile_definitions(${target} PUBLIC
        ${QUILLO_JUCE_DEFINITIONS}
        QUILLO_CONTROL_BUILD=${ARG_CONTROL_BUILD})

    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")

    # Our sources share one precompiled framework header. The framework's own
    # module files must be compiled without it: each one sets its options
    # before it includes its module.
    target_precompile_headers(${target} PRIVATE <juce_audio_utils/juce_audio_utils.h>)
    file(GLOB juce_module_sources "${JUCE_MODULES_DIR}/*/*.cpp")
    set_source_files_properties(${juce_module_sources} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)

    target_link_libraries(${target}
        PRIVATE
            juce::juce_audio_utils
            juce::juce_gui_extra
        PUBLIC
            juce::juce_recommended_config_flags)
endfunction()

# Lets an executable or library use a shared-code library: the framework's
# module headers and settings come with it, the compiled modules are linked.
function(quillo_use_core target core)
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:${core},INCLUDE_DIRECTORIES>)
    # The same debug switches as the modules were compiled with: some framework
    # classes change their layout with them.
    target_compile_definitions(${target} PRIVATE
        JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
        $<IF:$<CONFIG:DEBUG>,DEBUG=1 _DEBUG=1,NDEBUG=1 _NDEBUG=1>)
    target_link_libraries(${target} PRIVATE ${core} juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
endfunction()

# The embedded resources (artwork, factory sets) are linked after the shared
# code wherever a whole program is made: the plug-in wrappers, tests, benchmarks.
function(quillo_link_resources core)
    foreach(kind VST3 Standalone)
        if(TARGET ${core}_${kind})
            target_link_libraries(${core}_${kind} PRIVATE QuilloResources)
        endif()
    endforeach()
endfunction()
