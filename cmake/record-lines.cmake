# idbanner_pop_line(<text> <line>): moves the first line of the text in the
# variable <text> into the variable <line>.  The install record's paths are
# read this way, never as CMake lists, in which a "[" without its "]" joins
# elements.
macro(idbanner_pop_line text_var line_var)
  string(FIND "${${text_var}}" "\n" idbanner_end)
  if(idbanner_end EQUAL -1)
    set(${line_var} "${${text_var}}")
    set(${text_var} "")
  else()
    string(SUBSTRING "${${text_var}}" 0 ${idbanner_end} ${line_var})
    math(EXPR idbanner_end "${idbanner_end} + 1")
    string(SUBSTRING "${${text_var}}" ${idbanner_end} -1 ${text_var})
  endif()
endmacro()
