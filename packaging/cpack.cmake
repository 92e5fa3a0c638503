# cpack -G DEB in the build folder makes horavox_<version>_amd64.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME horavox)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Horavox developers")
set(CPACK_PACKAGE_CONTACT "The Horavox developers <maintainers@horavox.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop clock that speaks the time")
# CPack puts the summary above this as the synopsis and indents the lines.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A small borderless clock for the desktop (语音报时). It shows the time,
the date, the weekday, the Chinese lunar date with the solar term and the
double hour, the weather of a chosen city and a memo. One second before every
full hour it announces the coming hour in Mandarin; on request it also speaks
the time every half hour or on a click. It rings an alarm, can shut the
computer down at a set moment and shows a month calendar with lunar days and
festivals.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${HV_HOMEPAGE}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Libraries the program links come from dpkg-shlibdeps. SDL2 and SDL2_mixer are opened with
# dlopen when sound first plays, so they are named here; so are libcurl and Duktape, loaded the
# same way at the first weather request. The fonts stand in for the faces the clock asks for (微软雅黑, 宋体).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libsdl2-2.0-0, libsdl2-mixer-2.0-0, libcurl4, libduktape207, fonts-wqy-microhei, fonts-arphic-uming")
# Glyphs the two faces lack (℃), and Qt's own button texts in Chinese.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, qt6-translations-l10n")
include(CPack)
