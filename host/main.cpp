// qvtimeline: the reference host of the timeline control.
//   qvtimeline play SCRIPT    runs a scene script headless and prints its records

#include "host/scene/SceneRunner.h"

#include <cstring>
#include <iostream>

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "play") == 0)
        return RunSceneFile(argv[2], std::cout);
    std::cerr << "usage: qvtimeline play SCRIPT\n";
    return 2;
}
