#pragma once
namespace app {
// The whole program: parses the command line, opens the profile, picks a frontend and runs.
int Main(int argc, char** argv);
}
