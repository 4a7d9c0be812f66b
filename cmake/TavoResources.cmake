# Pictures and documents made at build time by tools/resourceforge.
#
# Icons come from a freedesktop icon theme Debian ships (adwaita-icon-theme's symbolic icons,
# CC-BY-SA / LGPL), converted by rsvg-convert (librsvg2-bin); symbols the theme lacks are drawn
# in resources/icons/symbols. Each set is one forge run, rerun only when its manifest, the
# project's own symbols or the forge change.
find_program(TAVO_RSVG_CONVERT rsvg-convert REQUIRED)
set(TAVO_ICON_THEME_DIR /usr/share/icons/Adwaita/scalable CACHE PATH "Scalable folder of the icon theme")
if(NOT IS_DIRECTORY ${TAVO_ICON_THEME_DIR})
    message(FATAL_ERROR "No icon theme at ${TAVO_ICON_THEME_DIR}: install adwaita-icon-theme")
endif()
set(TAVO_OWN_SYMBOLS_DIR ${CMAKE_SOURCE_DIR}/resources/icons/symbols)

# The build-time tools of a sanitizer build run with the tests' suppressions: Qt's offscreen
# platform keeps its screens to the end, which LeakSanitizer would report; the thread sanitizer
# skips what the uninstrumented libraries touch, as in the tests.
set(TAVO_TOOL_RUN "")
if(TAVO_SANITIZE STREQUAL "address")
    set(TAVO_TOOL_RUN ${CMAKE_COMMAND} -E env LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/scripts/lsan.supp)
elseif(TAVO_SANITIZE STREQUAL "thread")
    set(TAVO_TOOL_RUN ${CMAKE_COMMAND} -E env TSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/scripts/tsan.supp:ignore_noninstrumented_modules=1)
endif()

# tavo_embed_resource(<target> NAME <resource name> QRC <file> DEPENDS <files...>)
#
# rcc runs explicitly, for .qrc files whose contents are made at build time (AUTORCC reads a
# .qrc when CMake configures, before they exist).
function(tavo_embed_resource target)
    cmake_parse_arguments(E "" "NAME;QRC" "DEPENDS" ${ARGN})
    get_filename_component(outdir ${E_QRC} DIRECTORY)
    set(cpp ${outdir}/qrc_${E_NAME}.cpp)
    add_custom_command(OUTPUT ${cpp}
        COMMAND Qt5::rcc --name ${E_NAME} --output ${cpp} ${E_QRC}
        DEPENDS ${E_QRC} ${E_DEPENDS}
        COMMENT "Embedding ${E_NAME}"
        VERBATIM)
    # Out of unity batches: every rcc output defines the same file-scope tables
    # (qt_resource_data, ...), and it includes no header a batch could share.
    set_source_files_properties(${cpp} PROPERTIES GENERATED ON SKIP_AUTOGEN ON SKIP_UNITY_BUILD_INCLUSION ON)
    target_sources(${target} PRIVATE ${cpp})
endfunction()

# tavo_add_icons(<target> NAME <resource name> MANIFEST <file>)
#
# Makes the pictures the manifest names (lines "icon", "button" and "poster", see
# tools/resourceforge/README.md) and embeds them in <target> as resource <NAME>; a static
# library calls Q_INIT_RESOURCE(<NAME>).
function(tavo_add_icons target)
    cmake_parse_arguments(I "" "NAME;MANIFEST" "" ${ARGN})
    set(outdir ${CMAKE_CURRENT_BINARY_DIR}/${I_NAME})
    set(qrc ${outdir}/${I_NAME}.qrc)
    file(STRINGS ${I_MANIFEST} lines)
    set(pictures "")
    foreach(line IN LISTS lines)
        string(STRIP "${line}" line)
        string(REGEX REPLACE "[ \t]+" ";" words "${line}")
        list(LENGTH words count)
        if(count LESS 2)
            continue()
        endif()
        list(GET words 0 kind)
        if(kind STREQUAL "icon" OR kind STREQUAL "button")
            list(SUBLIST words 4 -1 outputs)
            foreach(output IN LISTS outputs)
                string(REGEX REPLACE "=.*" "" output "${output}")
                list(APPEND pictures ${outdir}/${output})
            endforeach()
        elseif(kind STREQUAL "poster")
            list(GET words 1 output)
            list(APPEND pictures ${outdir}/${output})
        endif()
    endforeach()
    file(GLOB own_symbols CONFIGURE_DEPENDS ${TAVO_OWN_SYMBOLS_DIR}/*.svg)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${I_MANIFEST})
    add_custom_command(OUTPUT ${qrc} ${pictures}
        COMMAND ${TAVO_TOOL_RUN} $<TARGET_FILE:tavo_resourceforge> icons ${TAVO_ICON_THEME_DIR} ${TAVO_OWN_SYMBOLS_DIR}
            ${outdir} ${qrc} ${I_MANIFEST}
        DEPENDS tavo_resourceforge ${I_MANIFEST} ${own_symbols}
        COMMENT "Making icons ${I_NAME}"
        VERBATIM)
    tavo_embed_resource(${target} NAME ${I_NAME} QRC ${qrc} DEPENDS ${pictures})
    # The resource-reference test reads every made .qrc.
    set_property(GLOBAL APPEND PROPERTY TAVO_MADE_QRC_FILES ${qrc})
    set_property(GLOBAL APPEND PROPERTY TAVO_MADE_QRC_TARGETS ${target})
endfunction()

# tavo_add_document_pdf(<target> HTML <file> OUTPUT <pdf path>)
#
# Lays the HTML text out as a PDF at build time (QPdfWriter with QTextDocument) when <target>
# is built.
function(tavo_add_document_pdf target)
    cmake_parse_arguments(D "" "HTML;OUTPUT" "" ${ARGN})
    add_custom_command(OUTPUT ${D_OUTPUT}
        COMMAND ${TAVO_TOOL_RUN} $<TARGET_FILE:tavo_resourceforge> pdf ${D_HTML} ${D_OUTPUT}
        DEPENDS tavo_resourceforge ${D_HTML}
        COMMENT "Making ${D_OUTPUT}"
        VERBATIM)
    get_filename_component(stem ${D_HTML} NAME_WE)
    add_custom_target(${target}_${stem}_pdf DEPENDS ${D_OUTPUT})
    add_dependencies(${target} ${target}_${stem}_pdf)
endfunction()

# tavo_add_grabbed_pictures(<name> TOOL <program> PICTURES <files...>)
#
# Pictures a program makes from the suite's own windows (it builds them offscreen, grabs and
# marks them), run as "<program> <out dir> <out .qrc>" whenever the program is relinked. They
# become the object library <name>, whose resource registers itself in whatever links it: the
# program that draws them links the windows, so the windows' own libraries cannot embed them.
function(tavo_add_grabbed_pictures name)
    cmake_parse_arguments(G "" "TOOL" "PICTURES" ${ARGN})
    set(outdir ${CMAKE_CURRENT_BINARY_DIR}/${name})
    set(qrc ${outdir}/${name}.qrc)
    list(TRANSFORM G_PICTURES PREPEND ${outdir}/)
    add_custom_command(OUTPUT ${qrc} ${G_PICTURES}
        COMMAND ${TAVO_TOOL_RUN} $<TARGET_FILE:${G_TOOL}> ${outdir} ${qrc}
        DEPENDS ${G_TOOL}
        COMMENT "Grabbing ${name}"
        VERBATIM)
    add_library(${name} OBJECT)
    target_link_libraries(${name} PRIVATE Qt5::Core)
    tavo_embed_resource(${name} NAME ${name} QRC ${qrc} DEPENDS ${G_PICTURES})
    set_property(GLOBAL APPEND PROPERTY TAVO_MADE_QRC_FILES ${qrc})
    set_property(GLOBAL APPEND PROPERTY TAVO_MADE_QRC_TARGETS ${name})
endfunction()
