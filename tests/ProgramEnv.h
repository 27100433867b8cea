#pragma once

#include "Env.h"

// The Env of the test program (the operating system's), made in
// ProgramEnv.cpp as a program's main makes its one Env, and handed to the
// windows and commands that fixtures build, as main hands its Env down.
shp::Env &ProgramEnv();
