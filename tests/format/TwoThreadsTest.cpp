// Two pieces of work at the same time, and their failures.
#include "TwoThreads.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

using namespace shp;

// The two run at once: first waits for what second does (and gives up
// after some seconds, so that running them one after the other fails
// instead of hanging).
TEST(TwoThreads, RunAtOnce)
{
    std::atomic<bool> secondRan { false };
    bool firstSaw = false;
    RunOnTwoThreads(
        [&] {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!secondRan && std::chrono::steady_clock::now() < until)
                std::this_thread::yield();
            firstSaw = secondRan;
        },
        [&] { secondRan = true; });
    EXPECT_TRUE(firstSaw);
}

// A failure of either comes out once both have ended; first's where both
// fail.
TEST(TwoThreads, FailuresComeOutOnceBothEnded)
{
    const auto message = [](bool firstFails, bool secondFails, std::atomic<int> &ended) {
        ended = 0;
        try {
            RunOnTwoThreads(
                [&] {
                    ++ended;
                    if (firstFails)
                        throw std::runtime_error("first");
                },
                [&] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    ++ended;
                    if (secondFails)
                        throw std::runtime_error("second");
                });
        } catch (const std::runtime_error &e) {
            return std::string(e.what());
        }
        return std::string("none");
    };
    std::atomic<int> ended = 0;
    EXPECT_EQ(message(false, false, ended), "none");
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(message(true, false, ended), "first");
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(message(false, true, ended), "second");
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(message(true, true, ended), "first");
    EXPECT_EQ(ended, 2);
}
