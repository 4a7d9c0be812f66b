# Outside libraries, found once for the whole tree. Each becomes an imported target.
find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Widgets Network Sql OpenGL Svg Test DBus LinguistTools)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(PkgConfig REQUIRED)

pkg_check_modules(AVCODEC    REQUIRED IMPORTED_TARGET libavcodec)
pkg_check_modules(AVFORMAT   REQUIRED IMPORTED_TARGET libavformat)
pkg_check_modules(AVUTIL     REQUIRED IMPORTED_TARGET libavutil)
pkg_check_modules(AVFILTER   REQUIRED IMPORTED_TARGET libavfilter)
pkg_check_modules(AVDEVICE   REQUIRED IMPORTED_TARGET libavdevice)
pkg_check_modules(SWSCALE    REQUIRED IMPORTED_TARGET libswscale)
pkg_check_modules(SWRESAMPLE REQUIRED IMPORTED_TARGET libswresample)
pkg_check_modules(SDL2       REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(CURL       REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(PULSE      REQUIRED IMPORTED_TARGET libpulse)
pkg_check_modules(X11        REQUIRED IMPORTED_TARGET x11)
pkg_check_modules(XEXT       REQUIRED IMPORTED_TARGET xext)
pkg_check_modules(XFIXES     REQUIRED IMPORTED_TARGET xfixes)
pkg_check_modules(XDAMAGE    REQUIRED IMPORTED_TARGET xdamage)
pkg_check_modules(XI         REQUIRED IMPORTED_TARGET xi)
pkg_check_modules(XTST       REQUIRED IMPORTED_TARGET xtst)
pkg_check_modules(XRANDR     REQUIRED IMPORTED_TARGET xrandr)
pkg_check_modules(UDEV       REQUIRED IMPORTED_TARGET libudev)
pkg_check_modules(JSONCPP    REQUIRED IMPORTED_TARGET jsoncpp)
pkg_check_modules(QRENCODE   REQUIRED IMPORTED_TARGET libqrencode)
pkg_check_modules(MEDIAINFO  REQUIRED IMPORTED_TARGET libmediainfo)
pkg_check_modules(LOG4CXX    REQUIRED IMPORTED_TARGET liblog4cxx)
pkg_check_modules(JPEG       REQUIRED IMPORTED_TARGET libjpeg)

# libyuv ships no pkg-config file.
find_library(YUV_LIBRARY yuv REQUIRED)
find_path(YUV_INCLUDE_DIR libyuv.h REQUIRED)
add_library(Tavo::yuv UNKNOWN IMPORTED)
set_target_properties(Tavo::yuv PROPERTIES
    IMPORTED_LOCATION ${YUV_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${YUV_INCLUDE_DIR})

# One target for all of FFmpeg's libraries, for code that uses several of them.
add_library(Tavo::ffmpeg INTERFACE IMPORTED)
target_link_libraries(Tavo::ffmpeg INTERFACE
    PkgConfig::AVFORMAT PkgConfig::AVCODEC PkgConfig::AVFILTER PkgConfig::SWSCALE
    PkgConfig::SWRESAMPLE PkgConfig::AVUTIL)
