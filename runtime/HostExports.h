#pragma once
// The program's exported functions, declared with C linkage from the list in HostContract.h: for
// the program's side that defines them, the tests' stand-ins that define them in its place, and
// the tests and benchmarks that call them directly. A definition of another type does not
// compile, nor a call with values its parameters cannot take. The app library never calls them by
// name: it binds them at run time (app/services/kelvanto_interop.cpp).

#include "runtime/HostContract.h"

#define KELVANTO_DECLARE_HOST_FUNCTION(name, Result, ...)                                                                        \
    extern "C" __attribute__((visibility("default"))) Result name(__VA_ARGS__);
KELVANTO_HOST_FUNCTIONS(KELVANTO_DECLARE_HOST_FUNCTION)
#undef KELVANTO_DECLARE_HOST_FUNCTION
