# The layers, lowest first: common, platform, fileio, console, generator, then main.cpp. Each
# library's include root holds a link to its own folder alone and passes on to what links it,
# so a file sees the headers of its layer and of the layers below it, and an upward include
# fails to build.
function(zorbu_headers target folder)
    set(root ${PROJECT_BINARY_DIR}/include/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${root})
    else()
        target_include_directories(${target} PUBLIC ${root})
    endif()
endfunction()

# The platform layer offers the layers above only its portable headers (platform/*.h); its host
# folders' headers (platform/posix/, platform/win32/) are its own and the tests'. Each portable
# header gets its own link, so the host folders stay out of that root.
function(zorbu_platform_headers target)
    set(portable ${PROJECT_BINARY_DIR}/include/platform-portable)
    file(MAKE_DIRECTORY ${portable}/platform)
    file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/platform/*.h)
    foreach(header ${headers})
        get_filename_component(name ${header} NAME)
        file(CREATE_LINK ${header} ${portable}/platform/${name} SYMBOLIC)
    endforeach()
    target_include_directories(${target} PUBLIC ${portable})

    set(host ${PROJECT_BINARY_DIR}/include/platform-host)
    file(MAKE_DIRECTORY ${host}/platform)
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/platform/${ZORBU_HOST} ${host}/platform/${ZORBU_HOST}
         SYMBOLIC)
    add_library(zorbu_platform_host_headers INTERFACE)
    target_include_directories(zorbu_platform_host_headers INTERFACE ${host})
    target_link_libraries(${target} PRIVATE zorbu_platform_host_headers)
endfunction()

# Stop lines name a source file by its path within the repository; this is the one root that
# path is taken from, for the check sites and for the tests that spell them.
add_library(zorbu_source_root INTERFACE)
target_compile_definitions(zorbu_source_root INTERFACE ZORBU_SOURCE_ROOT="${PROJECT_SOURCE_DIR}/")
