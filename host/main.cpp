// qvtimeline: the reference host of the timeline control.
//   qvtimeline [PROJECT|default] [--save-as PATH]  a desktop window on the project; Ctrl+S saves
//                                                  to PATH when given
//   qvtimeline play SCRIPT                         runs a scene script headless, prints its records
//   qvtimeline render [PROJECT|default] OUT.png [--width W]   draws a project to a picture

#include "host/app/App.h"
#include "host/app/MainWindow.h"
#include "host/scene/SceneRunner.h"

#include "qvplatform/app_loop.h"
#include "qvplatform/headless.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int DEFAULT_WIDTH = 1200;
constexpr int WINDOW_HEIGHT = 520;
// Exit code when there is no display to open the window on.
constexpr int NO_DISPLAY = 3;

int Usage() {
    std::cerr << "usage: qvtimeline [PROJECT|default] [--save-as PATH]\n"
                 "       qvtimeline play SCRIPT\n"
                 "       qvtimeline render [PROJECT|default] OUT.png [--width W]\n";
    // Exit code 2 marks a wrong command line, and Render also uses it for a bad --width.
    return 2;
}

// No name, or the name "default", opens the built-in project.
bool OpenProject(CApp& app, const std::string& project, std::string& error) {
    return project.empty() || project == "default" ? app.OpenDefault(error)
                                                   : app.Open(project, error);
}

// The frame's height with every row shown, for a frame of the given width.
int FrameHeight(CApp& app, int width) {
    // Measures on a host 1000 pixels tall, then tears the frame down and resets the headless
    // state, so the real render starts afresh.
    CWnd* host = qvheadless::CreateHost(width, 1000);
    app.CreateFrame(host, CRect(0, 0, width, 1000));
    CRect rc;
    app.Frame()->GetVisbleWndRect(rc);
    app.DestroyFrame();
    qvheadless::Reset();
    return rc.Height();
}

int Render(const std::vector<std::string>& args) {
    std::string project, out;
    int width = DEFAULT_WIDTH;
    std::vector<std::string> files;
    for (size_t i = 0; i < args.size(); ++i) {
        // A --width with no argument after it is taken as a file name.
        if (args[i] == "--width" && i + 1 < args.size()) {
            char* end = nullptr;
            const long w = std::strtol(args[++i].c_str(), &end, 10);
            // end must reach the end of the string, so "800px" is refused. The lower bound is
            // CQVTMFrame::HEADER_WIDTH plus 100.
            if (*end != 0 || w < CQVTMFrame::HEADER_WIDTH + 100 || w > 16384) {
                std::cerr << "qvtimeline: --width takes a number from 220 to 16384\n";
                return 2;
            }
            width = (int)w;
        } else {
            files.push_back(args[i]);
        }
    }
    // One file is the output, drawn from the built-in project. Two are the project and then the
    // output, as in "render take.json out.png".
    if (files.empty() || files.size() > 2)
        return Usage();
    out = files.back();
    if (files.size() == 2)
        project = files[0];

    CApp app;
    std::string error;
    if (!OpenProject(app, project, error)) {
        std::cerr << "qvtimeline: " << error << '\n';
        return 1;
    }
    qvheadless::Reset();
    const int height = FrameHeight(app, width);
    CWnd* host = qvheadless::CreateHost(width, height);
    app.CreateFrame(host, CRect(0, 0, width, height));
    // Runs the pending work so the frame has drawn before the snapshot is taken.
    qvheadless::ProcessPending();
    const bool written = qvheadless::Snapshot(CString::FromUtf8(out));
    app.DestroyFrame();
    qvheadless::Reset();
    if (!written) {
        std::cerr << "qvtimeline: cannot write " << out << '\n';
        return 1;
    }
    std::cout << "wrote " << out << '\n';
    return 0;
}

ULONGLONG SteadyMs() {
    using namespace std::chrono;
    return (ULONGLONG)duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int Window(const std::vector<std::string>& args) {
    std::string project, saveAs;
    // --save-as takes the next argument, and the first argument not starting with "--" is the
    // project. A second positional argument, any other flag or a trailing --save-as with no path
    // prints the usage.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--save-as" && i + 1 < args.size())
            saveAs = args[++i];
        else if (project.empty() && args[i].rfind("--", 0) != 0)
            project = args[i];
        else
            return Usage();
    }
    CApp app;
    std::string error;
    if (!OpenProject(app, project, error)) {
        std::cerr << "qvtimeline: " << error << '\n';
        return 1;
    }
    app.SetSaveTarget(saveAs);
    if (!qvapp::Start()) {
        std::cerr << "qvtimeline: no display to open a window on (DISPLAY is not set or its "
                     "server does not answer)\n";
        return NO_DISPLAY;
    }
    int code;
    {
        // This block destroys the window and shortcut objects before qvapp::Stop runs.
        CShortcutApp shortcuts;
        CMainWindow window(app, SteadyMs);
        shortcuts.m_pMainWnd = &window;
        if (!window.CreateTop(CRect(0, 0, DEFAULT_WIDTH, WINDOW_HEIGHT))) {
            std::cerr << "qvtimeline: cannot open a window\n";
            // Stop is also called on this early return, as it is after Run.
            qvapp::Stop();
            return 1;
        }
        app.Frame()->SetWndFocus();
        code = qvapp::Run();
    }
    qvapp::Stop();
    return code;
}

} // namespace

int main(int argc, char** argv) {
    // play needs exactly one script, and render needs at least one more argument. Every other
    // command line opens the window.
    if (argc == 3 && std::strcmp(argv[1], "play") == 0)
        return RunSceneFile(argv[2], std::cout);
    if (argc >= 3 && std::strcmp(argv[1], "render") == 0)
        return Render(std::vector<std::string>(argv + 2, argv + argc));
    return Window(std::vector<std::string>(argv + 1, argv + argc));
}
