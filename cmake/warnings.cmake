# idbanner_options: what the program and the test programs are built with.
# It starts here with the language level and the warnings.
# Whether warnings are errors is the preset's choice.
add_library(idbanner_options INTERFACE)
target_compile_features(idbanner_options INTERFACE cxx_std_17)

if(MSVC)
  target_compile_options(idbanner_options INTERFACE /W4 /permissive-)
  # strerror is standard C; MSVC would steer it to its own strerror_s.
  target_compile_definitions(idbanner_options INTERFACE _CRT_SECURE_NO_WARNINGS)
else()
  target_compile_options(idbanner_options INTERFACE
    -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow
    -Wcast-qual -Wformat=2 -Wundef -Wold-style-cast
    $<$<CXX_COMPILER_ID:GNU>:-Wuseless-cast>)
endif()
