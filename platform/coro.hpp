#pragma once
// The coroutine support of the standard library, or the experimental one that
// Emscripten 3.1.6's libc++ ships; the engine names it through `coro`.
#if __has_include(<coroutine>) && !defined(SUMTRAIL_EXPERIMENTAL_COROUTINES)
#include <coroutine>
namespace coro = std;
#else
#include <experimental/coroutine>
namespace coro = std::experimental;
#endif
