# Writes the manual page of nodrix3-cli from its own help: the general usage, then each
# command's --help-all. Run at install time:
#   cmake -DCLI=path/to/nodrix3-cli -DOUT=path/to/nodrix3-cli.1 -P tools/cli-manpage.cmake
if(NOT CLI OR NOT OUT)
  message(FATAL_ERROR "CLI and OUT are needed")
endif()

# Help text as roff in no-fill mode: backslashes escaped, lines that would read as requests
# guarded.
function(as_roff text result)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${result} ".PP\n.nf\n${text}.fi\n" PARENT_SCOPE)
endfunction()

execute_process(COMMAND "${CLI}" --help OUTPUT_VARIABLE usage RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${CLI} --help failed: ${rc}")
endif()
execute_process(COMMAND "${CLI}" --version OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE)

as_roff("${usage}" usage_roff)
set(page ".TH NODRIX3-CLI 1 \"\" \"${version}\" \"User Commands\"\n")
string(APPEND page ".SH NAME\nnodrix3-cli \\- sequence files and population-genetic analyses from the command line\n")
string(APPEND page ".SH SYNOPSIS\n.B nodrix3-cli\n\\fICOMMAND\\fR [\\fIoptions\\fR] [\\fIfiles\\fR]\n")
string(APPEND page ".SH DESCRIPTION\nReads, converts and analyses the sequence files the desktop program nodrix3 reads, with the same readers and analyses. Results go to standard output or the files named, messages to standard error.\n")
string(APPEND page "${usage_roff}.SH COMMANDS\n")

# The command names: the lines after "Commands:" that start with two blanks.
string(REGEX REPLACE ".*Commands:\n" "" listed "${usage}")
string(REGEX MATCHALL "(^|\n)  [a-z0-9-]+" names "${listed}")
foreach(entry IN LISTS names)
  string(STRIP "${entry}" name)
  execute_process(COMMAND "${CLI}" ${name} --help-all OUTPUT_VARIABLE help RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${CLI} ${name} --help-all failed: ${rc}")
  endif()
  as_roff("${help}" help_roff)
  string(APPEND page ".SS ${name}\n${help_roff}")
endforeach()
string(APPEND page ".SH SEE ALSO\nThe user guide of the desktop program nodrix3 (Help > User guide).\n")
file(WRITE "${OUT}" "${page}")
