# Run by CPack on the files it has installed for the Debian package, before it packs them: the
# man pages compressed, and the changelog and the copyright that every Debian package carries.
set(usr "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr")
find_program(GZIP gzip REQUIRED)
foreach(page nledit.1 nltool.1)
  execute_process(COMMAND ${GZIP} -9nf "${usr}/share/man/man1/${page}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
set(doc "${usr}/share/doc/nledit")
string(TIMESTAMP now "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE "${doc}/changelog"
     "nledit (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium\n\n"
     "  * Packaged with CPack from the project's sources.\n\n"
     " -- ${CPACK_PACKAGE_CONTACT}  ${now}\n")
execute_process(COMMAND ${GZIP} -9nf "${doc}/changelog" COMMAND_ERROR_IS_FATAL ANY)
# The copyright: the project's licence and notice, and the notice of CLI11, whose headers are
# compiled into both programs (the libraries they load have their own packages).
set(copyright "nledit: editor of HP 48 Nilora documents and of the calculator font\n\n")
foreach(part LICENSE NOTICE)
  if(EXISTS "${CPACK_NLEDIT_SOURCE_DIR}/${part}")
    file(READ "${CPACK_NLEDIT_SOURCE_DIR}/${part}" text)
    string(APPEND copyright "${text}\n")
  endif()
endforeach()
file(READ /usr/share/doc/libcli11-dev/copyright cli11)
string(APPEND copyright "CLI11 (command-line parsing, compiled in)\n"
       "-----------------------------------------\n${cli11}")
file(WRITE "${doc}/copyright" "${copyright}")
