#pragma once
// Work done beside the frames (reading a scene, baking a map, making sounds). Where there are
// threads it runs on one of its own; the browser's build has none, so there it waits until it
// is asked for and then runs on the asking thread.
#include <chrono>
#include <future>
#include <utility>

namespace engine {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kBackgroundThreads = false;
#else
inline constexpr bool kBackgroundThreads = true;
#endif

template <class F, class... Args>
auto InBackground(F&& f, Args&&... args) {
  return std::async(kBackgroundThreads ? std::launch::async : std::launch::deferred, std::forward<F>(f),
                    std::forward<Args>(args)...);
}

// Whether get() can be called now without waiting for another thread: the work is done, or it
// is deferred and runs in the call.
template <class T>
bool Due(const std::future<T>& f) {
  return f.wait_for(std::chrono::seconds(0)) != std::future_status::timeout;
}

}  // namespace engine
