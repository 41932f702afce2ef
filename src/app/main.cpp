/*
 * Hands the command line to app::Main and returns its result as the process's exit code.
 */
#include "app/game_app.h"

int main(int argc, char** argv) { return app::Main(argc, argv); }
