#include "platform/ThreadExitCall.h"

namespace platform {

ThreadExitCall::ThreadExitCall(void (*call)()) noexcept : call_(call) {
    haveKey_ = ::pthread_key_create(&key_, &ThreadExitCall::runAtThreadEnd) == 0;
}

ThreadExitCall::~ThreadExitCall() {
    if (!haveKey_)
        return;
    haveKey_ = false;
    if (::pthread_getspecific(key_) != nullptr)
        call_();
    ::pthread_key_delete(key_);
}

bool ThreadExitCall::arm() noexcept {
    return haveKey_ && ::pthread_setspecific(key_, this) == 0;
}

void ThreadExitCall::runAtThreadEnd(void* self) noexcept {
    static_cast<ThreadExitCall*>(self)->call_();
}

}  // namespace platform
