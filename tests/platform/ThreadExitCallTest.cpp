// Per-thread state freed at thread end without a thread_local destructor: when the call runs,
// and that the thread that ends the object (the library unloading) gets its own call.

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "platform/ThreadExitCall.h"

namespace {

std::atomic<int> g_calls{0};
void countCall() {
    ++g_calls;
}

TEST(ThreadExitCall, RunsOnceWhenAnArmedThreadEnds) {
    platform::ThreadExitCall call(&countCall);
    g_calls = 0;
    std::thread([&] { EXPECT_TRUE(call.arm()); }).join();
    EXPECT_EQ(g_calls, 1);
    std::thread([] {}).join();
    EXPECT_EQ(g_calls, 1) << "a thread that did not arm it";
    std::thread([&] {
        EXPECT_TRUE(call.arm());
        EXPECT_TRUE(call.arm());
    }).join();
    EXPECT_EQ(g_calls, 2) << "armed twice, run once";
}

TEST(ThreadExitCall, EndOfTheObjectRunsItForTheEndingThreadOnly) {
    g_calls = 0;
    { platform::ThreadExitCall call(&countCall); }
    EXPECT_EQ(g_calls, 0) << "never armed";
    {
        platform::ThreadExitCall call(&countCall);
        EXPECT_TRUE(call.arm());
    }
    EXPECT_EQ(g_calls, 1) << "armed by the thread that ends the object";

    std::promise<void> armed, ended;
    std::thread other;
    {
        platform::ThreadExitCall call(&countCall);
        other = std::thread([&] {
            EXPECT_TRUE(call.arm());
            armed.set_value();
            ended.get_future().wait();
        });
        armed.get_future().wait();
    }
    ended.set_value();
    other.join();
    EXPECT_EQ(g_calls, 1) << "a thread still armed when the object ended is dropped";
}

}  // namespace
