/*
 * Declares the entry that parses the arguments and runs the chosen mode.
 */
#pragma once
namespace qv::app {
int Main(int argc, char** argv);
}
