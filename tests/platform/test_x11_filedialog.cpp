// The desktop's file prompt: what it lists of a folder, and the path it answers after keys and
// clicks.

#include "qvplatform/filedialog.h"
#include "temp_folder.h"
#include "wnd_test_support.h"
#include "x11_folderlist.h"
#include "x11_test_support.h"

#include <X11/keysym.h>

#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

namespace {

std::string Names(const std::vector<QVFolderEntry>& entries) {
    std::string s;
    for (const QVFolderEntry& e : entries)
        s += (s.empty() ? "" : " ") + e.name.Utf8() + (e.folder ? "/" : "");
    return s;
}

// dir holds sub/ (with inner.json), a.json, B.JSON, c.txt, .hidden.json and a name that is not
// UTF-8.
void Fill(const TempFolder& dir) {
    std::filesystem::create_directory(dir.Path() / "sub");
    std::filesystem::create_directory(dir.Path() / ".hiddenfolder");
    for (const char* name : {"sub/inner.json", "a.json", "B.JSON", "c.txt", ".hidden.json",
                             "bad\xFF.json", "\xC3\xA9t\xC3\xA9.json"})
        std::ofstream(dir.Os(name)) << "{}";
}

} // namespace

TEST(FolderList, FoldersThenMatchingFilesByNameLeavingOutWhatCannotBeShown) {
    TempFolder dir;
    Fill(dir);
    const std::string path = dir.Path().string();
    EXPECT_EQ(Names(qvListFolder(path, L"json")), "../ sub/ a.json B.JSON \xC3\xA9t\xC3\xA9.json");
    EXPECT_EQ(Names(qvListFolder(path, L"")),
              "../ sub/ a.json B.JSON c.txt \xC3\xA9t\xC3\xA9.json");
    EXPECT_EQ(Names(qvListFolder(path + "/sub", L"txt")), "../");
    // What cannot be read lists only the way up; the root has none.
    EXPECT_EQ(Names(qvListFolder(path + "/missing", L"json")), "../");
    EXPECT_EQ(Names(qvListFolder(path + "/c.txt", L"json")), "../");
    EXPECT_EQ(Names(qvListFolder("/", L"json")).rfind("../", 0), std::string::npos);
}

class X11Prompt : public X11Test {
protected:
    void SetUp() override {
        X11Test::SetUp();
        if (IsSkipped())
            return;
        top = std::make_unique<Probe>(log, "top");
        ASSERT_TRUE(top->Create(nullptr, L"qv prompt owner", WS_OVERLAPPED | WS_VISIBLE,
                                CRect(0, 0, 600, 500), nullptr, 0));
        child = std::make_unique<Probe>(log, "child");
        ASSERT_TRUE(child->CreateChild(top.get(), CRect(0, 0, 10, 10)));
        ASSERT_TRUE(RunUntil(*top, [&] { return Viewable(Find("qv prompt owner")); }));
        Fill(dir);
    }
    void TearDown() override {
        child.reset();
        top.reset();
        X11Test::TearDown();
    }

    // Plays steps into the prompt once it shows: key names, or "click X Y" / "dblclick X Y".
    // A prompt still open two seconds later fails the test and gets Escape instead of hanging it.
    void Play(const std::string& steps) {
        auto played = std::make_shared<std::optional<std::chrono::steady_clock::time_point>>();
        child->onTimer = [this, steps, played](Probe& p) {
            Window prompt = Find("qv prompt");
            if (!Viewable(prompt))
                return;
            if (*played) {
                if (std::chrono::steady_clock::now() - **played > std::chrono::seconds(2)) {
                    p.KillTimer(9);
                    ADD_FAILURE() << "the prompt stayed open after " << steps;
                    SendKey(prompt, XK_Escape, true);
                }
                return;
            }
            *played = std::chrono::steady_clock::now();
            std::istringstream in(steps);
            std::string word;
            while (in >> word) {
                if (word == "click" || word == "dblclick") {
                    int x, y;
                    in >> x >> y;
                    for (int i = 0; i < (word == "click" ? 1 : 2); ++i) {
                        SendButton(prompt, ButtonPress, Button1, x, y);
                        SendButton(prompt, ButtonRelease, Button1, x, y);
                    }
                } else {
                    SendKey(prompt, XStringToKeysym(word.c_str()), true);
                }
            }
        };
        child->SetTimer(9, 5, nullptr);
    }

    TempFolder dir;
    Log log;
    std::unique_ptr<Probe> top, child;
};

TEST_F(X11Prompt, AnswersThePathTypedOrPickedAndNothingWhenCancelled) {
    struct Case {
        const char* steps;
        const char* start;  // in dir; "" for dir itself
        const char* chosen; // in dir; nullptr when cancelled
    };
    // The listing: .. sub/ a.json B.JSON été.json. Rows are 20 pixels from y 55, so y 105 is
    // a.json; OK spans x 300 to 380 at y 340 to 366.
    const Case cases[] = {
        {"Escape", "", nullptr},
        {"n e w Return", "", "new"},
        {"Down Down Down Return", "", "a.json"},
        {"Down Down Return Down Down Return", "", "sub/inner.json"},
        {"s u b Return i n n e r period j s o n Return", "", "sub/inner.json"},
        {"a b c Left Left BackSpace Home Delete End d Return", "", "cd"},
        {"Down Down Return Down Return z Return", "", "z"},
        {"Down Return Escape", "", nullptr},
        {"Return", "sub/start.json", "sub/start.json"},
        {"BackSpace BackSpace BackSpace BackSpace BackSpace Return", "sub/start.json", "sub/start"},
        {"dblclick 50 105", "", "a.json"},
        {"y click 340 350", "", "y"},
        {"Return Escape", "", nullptr}, // an empty field is no answer
    };
    for (const Case& c : cases) {
        const CString start = *c.start ? dir.Wide(c.start) : dir.Wide();
        CString path = start;
        Play(c.steps);
        const BOOL chosen = PromptForFile(top->m_hWnd, L"qv prompt", FALSE, L"json", path);
        EXPECT_EQ(chosen != FALSE, c.chosen != nullptr) << c.steps;
        const CString expected =
            c.chosen ? CString::FromUtf8((dir.Path() / c.chosen).lexically_normal().string())
                     : start;
        EXPECT_EQ(path.Utf8(), expected.Utf8()) << c.steps;
        EXPECT_FALSE(Viewable(Find("qv prompt"))) << c.steps;
        child->KillTimer(9);
    }
}
