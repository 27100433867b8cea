/*
 * Runs a subcommand function on a list of arguments and returns its status with the text it wrote
 * to both output streams.
 */
#pragma once

#include "../ProgramEnv.h"
#include "Commands.h"
#include "Env.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// A shptool subcommand called in process with the real Env, as shptool's
// main hands it down, its output captured.
struct CommandRun
{
    int status;
    std::string out;
    std::string err;
};

// Takes args by value because the command receives writable pointers into the strings. They are
// passed on as they are, with no program or subcommand name in front.
inline CommandRun RunCommand(
    int (*command)(int, char **, shp::Env &), std::vector<std::string> args)
{
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int status = command(static_cast<int>(args.size()), argv.data(), ProgramEnv());
    // Pushes out text still in the stdio buffers while both captures are running, so that it
    // counts towards this run.
    std::fflush(stdout);
    std::fflush(stderr);
    CommandRun run { status, "", "" };
    run.out = ::testing::internal::GetCapturedStdout();
    run.err = ::testing::internal::GetCapturedStderr();
    return run;
}

inline CommandRun RunCheck(std::vector<std::string> args)
{
    return RunCommand(CheckCommand, std::move(args));
}
