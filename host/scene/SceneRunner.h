#pragma once

// Runs a scene script against the real control through the headless backend and writes one
// record per line of output.

#include <iosfwd>
#include <string>

// Runs every line of the script; returns 0 when every line ran, 1 when any could not.
int RunScene(std::istream& script, std::ostream& out);
int RunSceneFile(const std::string& path, std::ostream& out);
