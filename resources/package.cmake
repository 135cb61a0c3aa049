# The Debian package: cpack -G DEB in the build folder writes
# tonbo_VERSION_ARCH.deb with everything `cmake --install` puts under /usr.
# `scripts/build package` makes it from a build of its own with Debian's
# hardening flags; lintian finds nothing in it but the one override in
# package/lintian-overrides.
# The libraries the programs link come from dpkg-shlibdeps; what they load
# or read at run time is named here.
set(CPACK_PACKAGE_NAME tonbo)
set(CPACK_PACKAGE_VENDOR "The tonbo developers")
set(CPACK_PACKAGE_CONTACT "${TONBO_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "ring melodies of Japanese mobile handsets: editor, player and converter")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Opens, plays, edits and converts the ring melodies of old Japanese mobile
and PHS handsets: i-melody, MOZIO/dot-i, J-SKY, ALS, chara-melody,
Pana-melody, WAM and X-PmailDX, and Standard MIDI Files and MML.

pikola is the melody editor, rinka the melody player, and tonbo the
command line that converts, inspects, plays and renders melodies, whole
folders at once.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Stripped once staged, .comment and all (package/strip_binaries.cmake).
set(CPACK_STRIP_FILES OFF)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package/strip_binaries.cmake)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's platform plugins (xcb) are loaded, not linked; the SoundFont and the
# Japanese font are read.
set(tonbo_run_time_depends "")
if(TARGET tonbo_platform)
  list(APPEND tonbo_run_time_depends "timgm6mb-soundfont | sf2-soundfont-gm")
endif()
if(TARGET pikola)
  list(APPEND tonbo_run_time_depends qt6-qpa-plugins fonts-ipafont-gothic)
  # Wayland without XWayland; Qt's own dialogs in Japanese.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, qt6-translations-l10n")
endif()
list(JOIN tonbo_run_time_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
include(CPack)
