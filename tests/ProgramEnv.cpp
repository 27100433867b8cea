// The one Env of every test program, made here as each program's main makes
// its own, so that no header picks the operating system's Env by itself.
#include "ProgramEnv.h"

shp::Env &ProgramEnv()
{
    return shp::Env::Default();
}
