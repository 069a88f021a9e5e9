// The groups of cases, one function each.
#pragma once

#define IDBANNER_GROUP(name, function) void function();
#include "groups.def"
#undef IDBANNER_GROUP

// The console host's side of the Console group (console.cpp): runs case
// number `index` in this process's own console; its result is the exit code.
int console_host(unsigned long index);
