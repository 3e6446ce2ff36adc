# Installing Quorvane as a desktop program, and its Debian package.
#
#   <prefix>/bin/quorvane
#   <prefix>/share/quorvane/help.html           (found relative to the program)
#   <prefix>/share/applications/quorvane.desktop
#   <prefix>/share/icons/hicolor/{scalable,NxN}/apps/quorvane.{svg,png}
#
# The build tree mirrors the share/quorvane part, so a program run from
# build/src finds its help page in build/share/quorvane.

configure_file(${PROJECT_SOURCE_DIR}/docs/help.html ${CMAKE_BINARY_DIR}/share/quorvane/help.html COPYONLY)

include(GNUInstallDirs)
install(TARGETS quorvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/help.html DESTINATION ${CMAKE_INSTALL_DATADIR}/quorvane)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/quorvane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/quorvane.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/hicolor/${size}x${size}/quorvane.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# Debian package: bash scripts/package.sh → build/quorvane_<version>_amd64.deb
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VENDOR "Quorvane")
set(CPACK_PACKAGE_CONTACT "Quorvane <team@quorvane.example>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Exam mark book for Chinese school teachers, kept in LibreOffice Calc")
set(CPACK_PACKAGE_DESCRIPTION "Quorvane keeps and analyses the exam marks of up to 15 classes of up to 72
students in one spreadsheet workbook that it opens in LibreOffice Calc: class
sheets, grade ranking, paper analysis, comments and report cards. Chinese
interface.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
# What the program needs at run time: the spreadsheet application with its
# Chinese interface and the UNO libraries it links to, Qt 6 with its xcb
# platform plugin and Chinese translations, and CJK fonts with a Song face.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libreoffice-calc, libreoffice-l10n-zh-cn, libuno-cppu3, libuno-cppuhelpergcc3-3, libuno-sal3, libuno-salhelpergcc3-3, uno-libs-private, libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), libqt6dbus6 (>= 6.4), qt6-qpa-plugins, libxcb1, qt6-translations-l10n, fonts-noto-cjk, fonts-arphic-uming, libc6 (>= 2.34), libstdc++6 (>= 12)")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://quorvane.example")
include(CPack)
