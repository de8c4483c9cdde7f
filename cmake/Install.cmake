# What `cmake --install` (and `make install PREFIX=P`) puts in place, and the Debian package
# made of it: the two programs, their manual pages, the sample board and the documents.

include(GNUInstallDirs)
# GNUInstallDirs names the documents' directory after the project (QuizGate); they belong under
# the program's and the package's name. A directory the builder chose is kept.
if(CMAKE_INSTALL_DOCDIR STREQUAL "${CMAKE_INSTALL_DATAROOTDIR}/doc/${PROJECT_NAME}")
  set(CMAKE_INSTALL_DOCDIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/quizgate")
endif()

install(TARGETS quizgate qgset RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The manual pages go in compressed, as Debian's policy asks and man reads them; -n leaves the
# name and time out of the archive, so the same page always gives the same bytes.
set(QG_MANUAL_PAGES quizgate.1 qgset.1 quizgate.cfg.5)
set(QG_COMPRESSED_PAGES)
foreach(page IN LISTS QG_MANUAL_PAGES)
  set(compressed ${PROJECT_BINARY_DIR}/man/${page}.gz)
  add_custom_command(
    OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/docs/man/${page} > ${compressed}
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/${page}
    COMMENT "Compressing the manual page ${page}")
  list(APPEND QG_COMPRESSED_PAGES ${compressed})
  string(REGEX REPLACE ".*\\." "" section ${page})
  install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
add_custom_target(manual_pages ALL DEPENDS ${QG_COMPRESSED_PAGES})

# The sample board is what `qgset demo` writes: the questionnaire's TOML sources and the files
# built from them, the door's configuration, display files and a small PCBoard, ready to copy.
set(QG_SAMPLE_BOARD ${PROJECT_BINARY_DIR}/sample-board)
add_custom_command(
  OUTPUT ${QG_SAMPLE_BOARD}/QUIZ/QUIZGATE.CFG
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${QG_SAMPLE_BOARD}
  COMMAND qgset demo ${QG_SAMPLE_BOARD} > /dev/null
  DEPENDS qgset
  COMMENT "Writing the sample board")
add_custom_target(sample_board ALL DEPENDS ${QG_SAMPLE_BOARD}/QUIZ/QUIZGATE.CFG)
install(DIRECTORY ${QG_SAMPLE_BOARD}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/quizgate/sample-board)

install(FILES README.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
# The documents keep their docs/ folder beside the README, so the links between them lead where
# they do in the source tree.
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs FILES_MATCHING PATTERN "*.md"
        PATTERN man EXCLUDE)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quizgate)
set(CPACK_PACKAGE_VENDOR "The QuizGate developers")
set(CPACK_PACKAGE_CONTACT "The QuizGate developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "questionnaire and registration door for bulletin board systems")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "QuizGate asks a caller of a bulletin board the sysop's questions, checks each answer by its type, records the answers and upgrades the caller's access in the board's own files. qgset builds its question sets from TOML sources and checks an installation.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
