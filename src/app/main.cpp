// The shipped console: the run and nothing else.
#include "app/ConsoleMain.h"

int main(int argc, char *argv[]) { return runConsole(argc, argv); }
