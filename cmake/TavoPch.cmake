# Precompiled headers for the whole tree.
#
# Most of the tree's sources include the same Qt and standard headers, and the tests
# GoogleTest; parsing them again in every file is most of a cold build. A handful of small host
# libraries each precompile one set, and every target of the tree reuses the set that fits what
# it links (REUSE_FROM), so no target builds a header set of its own.
#
# GCC uses a precompiled header only when the code-generation flags and the macros the headers
# look at are the same as when it was made. Flags are the same across the tree (PIC everywhere,
# as Qt demands; sanitizer flags are global), and the sets hold only headers whose content does
# not depend on per-target macros: no header of ours (export macros), no QtTest (it switches on
# QT_GUI_LIB, QT_WIDGETS_LIB and QT_NETWORK_LIB). A set that does not fit is refused with a
# -Winvalid-pch warning and the compiler parses the headers as usual, so a mistake costs time,
# never a wrong build.
#
# Off by default: measured on the build machines (GCC 12), loading a set costs more CPU than
# parsing the headers saves. A set of the Qt Core, standard and GoogleTest headers is 120 to
# 200 MB, and reading it costs each source 2.5 to 4 s of CPU (much of it system time), where a
# typical source of ours parses its headers in 1 to 4 s; a light source went from 0.3 s to 4 s.
# -DTAVO_PCH=ON turns them on, to measure again on another compiler or machine.

option(TAVO_PCH "Precompile the Qt, standard and GoogleTest headers most sources include" OFF)

# Headers worth precompiling for every target that uses Qt Core.
set(TAVO_PCH_CORE_HEADERS
    <algorithm> <atomic> <chrono> <condition_variable> <cstdint> <cstring> <functional>
    <map> <memory> <mutex> <string> <thread> <vector>
    <QByteArray> <QCoreApplication> <QDateTime> <QDebug> <QDir> <QElapsedTimer> <QFile>
    <QFileInfo> <QJsonArray> <QJsonDocument> <QJsonObject> <QList> <QMap> <QObject> <QPointer>
    <QProcess> <QRegularExpression> <QSettings> <QString> <QStringList> <QTemporaryDir>
    <QThread> <QTimer> <QUrl> <QVariant> <QVector>)

# Added for targets that use Qt Widgets.
set(TAVO_PCH_WIDGETS_HEADERS
    <QAction> <QApplication> <QColor> <QComboBox> <QEvent> <QFontMetrics> <QFrame>
    <QGridLayout> <QGuiApplication> <QHBoxLayout> <QImage> <QLabel> <QLineEdit> <QListWidget>
    <QMenu> <QMouseEvent> <QPainter> <QPixmap> <QPushButton> <QScreen> <QVBoxLayout> <QWidget>)

# Added for test programs and their helpers.
set(TAVO_PCH_TEST_HEADERS <gtest/gtest.h>)

# The targets whose usage requirements (include folders, macros) <target>'s users see: its
# INTERFACE_LINK_LIBRARIES and theirs, into <out>. Link-only entries carry none.
function(_tavo_pch_usage target out)
    get_property(known GLOBAL PROPERTY _TAVO_PCH_USAGE_${target} SET)
    if(known)
        get_property(usage GLOBAL PROPERTY _TAVO_PCH_USAGE_${target})
        set(${out} ${usage} PARENT_SCOPE)
        return()
    endif()
    # Mark the target first: a cycle of static libraries must not recurse for ever.
    set_property(GLOBAL PROPERTY _TAVO_PCH_USAGE_${target} "")
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    _tavo_pch_closure("${interface}" usage)
    set_property(GLOBAL PROPERTY _TAVO_PCH_USAGE_${target} "${usage}")
    set(${out} ${usage} PARENT_SCOPE)
endfunction()

# The targets among <links> and those whose usage requirements they pass on, into <out>.
function(_tavo_pch_closure links out)
    set(closure "")
    foreach(link IN LISTS links)
        if(link MATCHES "^\\$<LINK_ONLY:")
            continue()
        endif()
        # The one wrapper this tree links with that still passes usage requirements on.
        string(REGEX REPLACE "^\\$<LINK_LIBRARY:[A-Za-z_]+,(.*)>$" "\\1" link "${link}")
        if(NOT TARGET "${link}")
            continue()
        endif()
        get_target_property(aliased ${link} ALIASED_TARGET)
        if(aliased)
            set(link ${aliased})
        endif()
        list(APPEND closure ${link})
        _tavo_pch_usage(${link} sub)
        list(APPEND closure ${sub})
    endforeach()
    list(REMOVE_DUPLICATES closure)
    set(${out} ${closure} PARENT_SCOPE)
endfunction()

# The targets whose usage requirements <target>'s own sources are compiled with, into <out>.
function(_tavo_pch_reach target out)
    get_target_property(direct ${target} LINK_LIBRARIES)
    if(NOT direct)
        set(direct "")
    endif()
    _tavo_pch_closure("${direct}" reach)
    set(${out} ${reach} PARENT_SCOPE)
endfunction()

# Whether an outside library among <reach> defines _REENTRANT in its users (pkg-config's
# cflags of SDL2, PulseAudio and log4cxx do). The C library's headers look at it, so a header
# set made without it is refused by such targets, and the other way round. The other macros
# these libraries define (LINUX, UNICODE, _GNU_SOURCE) are not looked at by the headers we
# precompile.
function(_tavo_pch_reentrant reach out)
    set(reentrant FALSE)
    foreach(link IN LISTS reach)
        get_target_property(imported ${link} IMPORTED)
        if(NOT imported)
            continue()
        endif()
        get_target_property(options ${link} INTERFACE_COMPILE_OPTIONS)
        get_target_property(definitions ${link} INTERFACE_COMPILE_DEFINITIONS)
        if("${options};${definitions}" MATCHES "(^|;)(-D)?_REENTRANT(=[^;]*)?(;|$)|(^|;)-pthread(;|$)")
            set(reentrant TRUE)
        endif()
    endforeach()
    set(${out} ${reentrant} PARENT_SCOPE)
endfunction()

# The header set <target> can use, by what it links: "" (none), core or widgets, then _test
# with GoogleTest, then _reentrant where _REENTRANT is defined.
function(_tavo_pch_flavour target out)
    _tavo_pch_reach(${target} reach)
    set(flavour "")
    if(Qt5::Widgets IN_LIST reach)
        set(flavour widgets)
    elseif(Qt5::Core IN_LIST reach)
        set(flavour core)
    endif()
    if(flavour AND GTest::gtest IN_LIST reach)
        string(APPEND flavour _test)
    endif()
    _tavo_pch_reentrant("${reach}" reentrant)
    if(flavour AND reentrant)
        string(APPEND flavour _reentrant)
    endif()
    set(${out} ${flavour} PARENT_SCOPE)
endfunction()

# The host library that precompiles <flavour>'s headers, made on first use.
function(_tavo_pch_host flavour out)
    set(host tavo_pch_${flavour})
    set(${out} ${host} PARENT_SCOPE)
    if(TARGET ${host})
        return()
    endif()
    set(source ${CMAKE_BINARY_DIR}/tavo_pch/${flavour}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT
        "// Generated: the source the ${flavour} precompiled headers are made with.\n")
    add_library(${host} STATIC ${source})
    set_target_properties(${host} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    set(headers ${TAVO_PCH_CORE_HEADERS})
    target_link_libraries(${host} PRIVATE Qt5::Core)
    if(flavour MATCHES "_reentrant$")
        target_compile_definitions(${host} PRIVATE _REENTRANT)
    endif()
    if(flavour MATCHES "^widgets")
        list(APPEND headers ${TAVO_PCH_WIDGETS_HEADERS})
        target_link_libraries(${host} PRIVATE Qt5::Widgets)
    endif()
    if(flavour MATCHES "_test")
        list(APPEND headers ${TAVO_PCH_TEST_HEADERS})
        target_link_libraries(${host} PRIVATE GTest::gtest)
    endif()
    list(TRANSFORM headers PREPEND "$<$<COMPILE_LANGUAGE:CXX>:")
    list(TRANSFORM headers APPEND ">")
    target_precompile_headers(${host} PRIVATE ${headers})
endfunction()

# Gives every C++ target of the tree the header set that fits it. Called once, after the
# whole tree is defined, so that what each target links is known.
function(tavo_use_precompiled_headers)
    if(NOT TAVO_PCH)
        return()
    endif()
    tavo_compiled_targets(targets)
    foreach(target IN LISTS targets)
        get_target_property(own ${target} PRECOMPILE_HEADERS)
        get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
        if(own OR reused OR target MATCHES "^tavo_pch_")
            continue()
        endif()
        _tavo_pch_flavour(${target} flavour)
        if(NOT flavour)
            continue()
        endif()
        _tavo_pch_host(${flavour} host)
        set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${host})
    endforeach()
endfunction()
