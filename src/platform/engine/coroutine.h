#pragma once
// C++20 coroutines by their standard names. A standard library that still keeps them under
// std::experimental (the WebAssembly build's) gets the names brought into std, so the rest of
// the code never knows.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
