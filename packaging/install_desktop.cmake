# Run by "cmake --install" (and by CPack): writes the menu entry for the prefix chosen at
# install time. Exec names the program by its full path, because a user prefix such as
# ~/.local/bin is often missing from a desktop session's PATH.
set(HV_EXEC "${CMAKE_INSTALL_PREFIX}/${HV_BINDIR}/horavox")
string(REPLACE "\\" "\\\\" HV_TRYEXEC "${HV_EXEC}") # a plain string value
if(NOT HV_EXEC MATCHES "^[A-Za-z0-9/._+-]+$")
  # A quoted argument with its inner escapes, then the escapes of a string value.
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" quoted "${HV_EXEC}")
  string(REPLACE "\\" "\\\\" quoted "\"${quoted}\"")
  string(REPLACE "%" "%%" quoted "${quoted}") # not a field code
  set(HV_EXEC "${quoted}")
endif()
configure_file("${HV_DESKTOP_IN}" "${HV_DESKTOP_OUT}" @ONLY)
file(INSTALL "${HV_DESKTOP_OUT}" DESTINATION "${CMAKE_INSTALL_PREFIX}/${HV_DATADIR}/applications")
