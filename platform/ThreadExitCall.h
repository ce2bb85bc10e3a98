#pragma once

#include <pthread.h>

namespace platform {

// Runs a function when a thread that armed it ends: the per-thread state of a library without a
// thread_local object that has a destructor. glibc keeps a shared library loaded for as long as
// any thread that built such an object lives, so a host could never unload the library after
// using it. Declare one at namespace scope: before it is constructed `arm` reports false.
//
// When the library unloads (or the process exits), the object runs the function for the calling
// thread if that thread armed it, and the other threads' calls are dropped: state those threads
// still hold is not reclaimed.
class ThreadExitCall {
public:
    explicit ThreadExitCall(void (*call)()) noexcept;
    ~ThreadExitCall();

    ThreadExitCall(const ThreadExitCall&) = delete;
    ThreadExitCall& operator=(const ThreadExitCall&) = delete;

    // Has the function run when the calling thread ends. False before construction, after
    // destruction, or when the system has no key left; the caller then keeps no state to free.
    bool arm() noexcept;

private:
    static void runAtThreadEnd(void* self) noexcept;

    void (*call_)();
    pthread_key_t key_{};
    bool haveKey_ = false;
};

}  // namespace platform
