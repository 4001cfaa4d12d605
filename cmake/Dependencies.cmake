# Every third-party dependency is found once here, so areas only link the targets.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Qml Quick QuickControls2 Sql Network Svg Multimedia Concurrent DBus QuickTest Test)
qt_standard_project_setup()

find_package(QCoro6 REQUIRED COMPONENTS Core Network Qml)
qcoro_enable_coroutines()

find_package(SQLite3 REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(ZXing REQUIRED)
find_package(QuaZip-Qt6 REQUIRED)
find_package(Qt6Keychain REQUIRED)
find_package(ZLIB REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc)
find_package(PkgConfig REQUIRED)
pkg_check_modules(TESSERACT REQUIRED IMPORTED_TARGET tesseract lept)
pkg_check_modules(TAGLIB REQUIRED IMPORTED_TARGET taglib)
pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)

# OpenCV's CMake config ships only with the full -dev package; core and imgproc are enough here.
find_library(OPENCV_CORE_LIB opencv_core REQUIRED)
find_library(OPENCV_IMGPROC_LIB opencv_imgproc REQUIRED)
find_path(OPENCV_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4 REQUIRED)
add_library(quorvale_opencv INTERFACE)
target_link_libraries(quorvale_opencv INTERFACE ${OPENCV_IMGPROC_LIB} ${OPENCV_CORE_LIB})
target_include_directories(quorvale_opencv SYSTEM INTERFACE ${OPENCV_INCLUDE_DIR})

if(QUORVALE_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(QUORVALE_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
