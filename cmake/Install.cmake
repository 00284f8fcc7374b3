# `cmake --install build --prefix DIR` puts the program, its UNO module and
# its password tool together in DIR/lib/duty-roster (DIR/lib/<arch>/... on
# Debian's build), a launcher in DIR/bin, the desktop entry, the icon, the
# AppStream metainfo and the manual pages.
#
# Where the roster lies follows from that folder (app/RosterLocation.h):
# with DUTY_ROSTER_ROSTER_BESIDE_PROGRAM (the default, for a prefix the user
# can write, such as ~/.local) an empty roster file is prepared beside the
# program when none is there yet, and the roster stays there. The Debian
# package turns it off: under /usr each user's first start prepares a roster
# in their own data folder. Built without the office module, the program
# installed reports a missing office at export and import.
option(DUTY_ROSTER_ROSTER_BESIDE_PROGRAM "Prepare a roster file beside the installed program" ON)

include(GNUInstallDirs)
set(DUTY_ROSTER_PROGRAM_DIR ${CMAKE_INSTALL_LIBDIR}/duty-roster)

install(TARGETS duty-roster set-database-password RUNTIME DESTINATION ${DUTY_ROSTER_PROGRAM_DIR})
if(TARGET duty-roster-uno)
    install(TARGETS duty-roster-uno LIBRARY DESTINATION ${DUTY_ROSTER_PROGRAM_DIR})
endif()
install(FILES app/duty-roster.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES app/icons/duty-roster.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)
install(FILES app/org.example.DutyRoster.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES app/duty-roster.1 tools/duty-roster-set-database-password.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The launchers: the program finds its module and its folder through the
# link (it resolves its own path), and the password tool goes by a name
# that says whose password it sets.
install(CODE "
    set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(MAKE_DIRECTORY \"\${bin}\")
    file(CREATE_LINK \"../${DUTY_ROSTER_PROGRAM_DIR}/duty-roster\" \"\${bin}/duty-roster\" SYMBOLIC)
    file(CREATE_LINK \"../${DUTY_ROSTER_PROGRAM_DIR}/set-database-password\"
         \"\${bin}/duty-roster-set-database-password\" SYMBOLIC)
")

if(DUTY_ROSTER_ROSTER_BESIDE_PROGRAM)
    install(TARGETS make-roster-file RUNTIME DESTINATION ${DUTY_ROSTER_PROGRAM_DIR})
    install(CODE "
        set(dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${DUTY_ROSTER_PROGRAM_DIR}\")
        execute_process(COMMAND \"\${dir}/make-roster-file\" \"\${dir}/值班人员.db\")
    ")
endif()
