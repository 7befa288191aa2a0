# Installing: the program keeps its libraries beside it (it finds them and libApp.so there) in
# lib/kelvanto; bin/kelvanto links to it, and the desktop entry and icon go where desktops look.
include(GNUInstallDirs)
set(KELVANTO_INSTALL_FOLDER ${CMAKE_INSTALL_LIBDIR}/kelvanto)
configure_file(host/shell/kelvanto.desktop.in ${CMAKE_BINARY_DIR}/generated/kelvanto.desktop @ONLY)
install(TARGETS Kelvanto RUNTIME DESTINATION ${KELVANTO_INSTALL_FOLDER})
install(TARGETS App kelvanto_juce kelvanto_runtime kelvanto_binary_data LIBRARY DESTINATION ${KELVANTO_INSTALL_FOLDER})
# The prefix is read when installing, so that `cmake --install --prefix` places the link too.
install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/kelvanto\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(CREATE_LINK ../${KELVANTO_INSTALL_FOLDER}/Kelvanto \"\${link}\" SYMBOLIC)
    message(STATUS \"Installing: \${link}\")")
install(FILES ${CMAKE_BINARY_DIR}/generated/kelvanto.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES assets/icon/kelvanto.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
