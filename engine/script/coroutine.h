// The coroutine support header: <coroutine> with g++, the experimental one
// with the web toolchain's older libc++. Engine code names the types through
// engine::coro, never std:: directly:
//
//   coro::suspend_always initial_suspend() noexcept { return {}; }
//   coro::coroutine_handle<promise_type>::from_promise(*this);
#pragma once

#if __has_include(<coroutine>) && !defined(__EMSCRIPTEN__)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::coro
#else
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::coro
#endif
