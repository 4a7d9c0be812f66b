# Translations: .ts files (kept in resources/translations/) become .qm files through
# lrelease, and the .qm files are embedded in a target as a Qt resource.
#
#   include(${CMAKE_SOURCE_DIR}/resources/translations/TavoTranslations.cmake)
#   tavo_add_translations(<target> NAME <resource name> [PREFIX <qrc prefix>]
#                         [MERGE_INTO <file.qm>] TS_FILES <.ts...>)
#
# Each <name>.ts is reachable as ":<prefix>/<name>.qm" (PREFIX defaults to "/"). With
# MERGE_INTO, all the .ts files go into that one .qm instead (several folders keep their own
# .ts files for one program's translation file, e.g. ":/TavoZeb_zh_CN.qm"). A key whose
# translation is empty or unfinished is left out by lrelease, so it shows as the key itself.
# A program or shared library gets the resource registered at load time; a static library
# must call Q_INIT_RESOURCE(<resource name>) once, because nothing else pulls the
# registration object out of the archive.
include_guard(GLOBAL)

function(tavo_add_translations target)
    cmake_parse_arguments(T "" "NAME;PREFIX;MERGE_INTO" "TS_FILES" ${ARGN})
    if(NOT T_NAME OR NOT T_TS_FILES)
        message(FATAL_ERROR "tavo_add_translations(${target}): NAME and TS_FILES are required")
    endif()
    if(NOT T_PREFIX)
        set(T_PREFIX "/")
    endif()

    set(outdir ${CMAKE_CURRENT_BINARY_DIR}/tavo_translations_${T_NAME})
    file(MAKE_DIRECTORY ${outdir})
    if(T_MERGE_INTO)
        set(qm_files ${outdir}/${T_MERGE_INTO})
        add_custom_command(OUTPUT ${qm_files}
            COMMAND Qt5::lrelease -silent ${T_TS_FILES} -qm ${qm_files}
            DEPENDS ${T_TS_FILES}
            COMMENT "Merging translations into ${T_MERGE_INTO}"
            VERBATIM)
    else()
        set_source_files_properties(${T_TS_FILES} PROPERTIES OUTPUT_LOCATION ${outdir})
        qt5_add_translation(qm_files ${T_TS_FILES})
    endif()

    set(entries "")
    foreach(qm IN LISTS qm_files)
        get_filename_component(qm_name ${qm} NAME)
        string(APPEND entries "        <file alias=\"${qm_name}\">${qm}</file>\n")
    endforeach()
    set(qrc ${outdir}/${T_NAME}.qrc)
    file(WRITE ${qrc}.in
        "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n    <qresource prefix=\"${T_PREFIX}\">\n${entries}    </qresource>\n</RCC>\n")
    configure_file(${qrc}.in ${qrc} COPYONLY)

    # rcc runs explicitly: the .qm files do not exist yet when CMake configures.
    tavo_embed_resource(${target} NAME ${T_NAME} QRC ${qrc} DEPENDS ${qm_files})
endfunction()
