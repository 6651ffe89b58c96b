# The layers, lowest first: common, platform, fileio, console, generator, then main.cpp. Each
# library's include root holds a link to its own folder alone and passes on to what links it,
# so a file sees the headers of its layer and of the layers below it, and an upward include
# fails to build.
function(zorbu_headers target folder)
    set(root ${PROJECT_BINARY_DIR}/include/${folder})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${root})
    else()
        target_include_directories(${target} PUBLIC ${root})
    endif()
endfunction()

# Stop lines name a source file by its path within the repository; this is the one root that
# path is taken from, for the check sites and for the tests that spell them.
add_library(zorbu_source_root INTERFACE)
target_compile_definitions(zorbu_source_root INTERFACE ZORBU_SOURCE_ROOT="${PROJECT_SOURCE_DIR}/")
