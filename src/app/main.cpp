/*
 * Passes the command line to the application's Main and returns its result.
 */
#include "App.h"

int main(int argc, char** argv) { return qv::app::Main(argc, argv); }
