# The publisher's contact as the packages' fields carry it: "Name <address>".
# A bare address gets the publisher's name.  Anything else is refused.
# So no package gets a malformed Maintainer or Packager field.
#
#   cmake -DCONTACT=CONTACT -P cmake/contact.cmake
#
# checks one contact.  A refused one prints why on standard output and fails.

# An address: a plain local part, and a domain of two labels or more.
set(idbanner_address "[A-Za-z0-9._+-]+@[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)+")
# A name: no control character, nothing that a field or rpm's spec file reads
# as more than a letter (<>",@%$;\), and no blank at either end.
set(idbanner_name_char "[^\t\r\n<>\",@%$;\\]")
set(idbanner_name_end "[^\t\r\n <>\",@%$;\\]")
set(idbanner_name "${idbanner_name_end}(${idbanner_name_char}*${idbanner_name_end})?")

set(idbanner_contact_refusal "IDBANNER_CONTACT is neither 'Name <address>' nor a bare address")

# idbanner_contact_mailbox(<contact> <publisher> <result>): the contact as
# "Name <address>"; nothing where it is neither form.
function(idbanner_contact_mailbox contact publisher result)
  if(contact MATCHES "^${idbanner_address}$")
    set(${result} "${publisher} <${contact}>" PARENT_SCOPE)
  elseif(contact MATCHES "^${idbanner_name} <${idbanner_address}>$")
    set(${result} "${contact}" PARENT_SCOPE)
  else()
    set(${result} "" PARENT_SCOPE)
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  idbanner_contact_mailbox("${CONTACT}" publisher mailbox)
  if(NOT mailbox)
    string(REPLACE "\n" "\\n" shown "${CONTACT}")
    string(REPLACE "\r" "\\r" shown "${shown}")
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${idbanner_contact_refusal}: '${shown}'")
    message(FATAL_ERROR "${idbanner_contact_refusal}")
  endif()
endif()
