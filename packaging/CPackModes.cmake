# Run by cpack between installing into its staging folder and packing it: Debian's modes
# (folders and programs 755, the rest 644) whatever the umask of whoever makes the package,
# since cpack and install() otherwise keep what the umask gave.
execute_process(COMMAND chmod -R u=rwX,go=rX "${CPACK_TEMPORARY_INSTALL_DIRECTORY}" COMMAND_ERROR_IS_FATAL ANY)
