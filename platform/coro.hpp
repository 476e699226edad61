#pragma once
// The coroutine support of the standard library, or the experimental one that
// Emscripten 3.1.6's libc++ ships; the engine names it through `coro`.
#if __has_include(<coroutine>) && !defined(SUMTRAIL_EXPERIMENTAL_COROUTINES)
#include <coroutine>
namespace coro = std;
#else
#include <experimental/coroutine>
namespace coro = std::experimental;
// Its clang warns at every coroutine that the experimental names will go; they are the only ones it has.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
#endif
#endif
