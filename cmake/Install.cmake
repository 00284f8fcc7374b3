# `cmake --install build --prefix DIR` puts the program, its UNO module and
# its tools together in DIR/lib/duty-roster (the roster file lives beside
# the program, so that folder must be writable by the user: a prefix such
# as ~/.local or /opt/duty-roster owned by the office's account), a
# launcher in DIR/bin, the desktop entry and the icon. An empty roster file
# is prepared there only when none is there yet. Built without the office
# module, the program installed reports a missing office at export and
# import.
include(GNUInstallDirs)
set(DUTY_ROSTER_PROGRAM_DIR ${CMAKE_INSTALL_LIBDIR}/duty-roster)

install(TARGETS duty-roster make-roster-file set-database-password RUNTIME DESTINATION ${DUTY_ROSTER_PROGRAM_DIR})
if(TARGET duty-roster-uno)
    install(TARGETS duty-roster-uno LIBRARY DESTINATION ${DUTY_ROSTER_PROGRAM_DIR})
endif()
install(FILES app/duty-roster.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES app/icons/duty-roster.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)
install(CODE "
    set(dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${DUTY_ROSTER_PROGRAM_DIR}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(CREATE_LINK \"../${DUTY_ROSTER_PROGRAM_DIR}/duty-roster\"
         \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/duty-roster\" SYMBOLIC)
    execute_process(COMMAND \"\${dir}/make-roster-file\" \"\${dir}/值班人员.db\")
")
