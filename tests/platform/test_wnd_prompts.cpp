// File prompts: what the headless backend records and answers, and the rules every backend's
// answer goes through.

#include "qvplatform/filedialog.h"
#include "temp_folder.h"
#include "wnd_test_support.h"

#include <fstream>

using namespace qvheadless;

TEST_F(WndTest, FilePromptsAreRecordedAndAnswerAsScripted) {
    CString path = L"/start/here.json";
    // With no answer scripted, the prompt reports FALSE, as a cancel would, and path keeps its
    // value.
    EXPECT_FALSE(PromptForFile(host->m_hWnd, L"Open a project", FALSE, L"json", path));
    EXPECT_EQ(path, L"/start/here.json");

    // Queued answers are consumed one per prompt in the order they were queued; the empty one
    // makes the second prompt a cancel.
    AnswerNextFilePrompt(L"/tmp/qv-none/a.json");
    AnswerNextFilePrompt(L""); // Cancel
    EXPECT_TRUE(PromptForFile(host->m_hWnd, L"Open a project", FALSE, L"json", path));
    EXPECT_EQ(path, L"/tmp/qv-none/a.json");
    EXPECT_FALSE(PromptForFile(nullptr, nullptr, TRUE, nullptr, path));
    EXPECT_EQ(path, L"/tmp/qv-none/a.json");

    // Every prompt is recorded, including unanswered and cancelled ones. Each record's start is
    // the value path held when the prompt was made, so the third prompt starts from the file
    // chosen by the second.
    const std::vector<FilePromptRecord> prompts = FilePrompts();
    ASSERT_EQ(prompts.size(), 3u);
    EXPECT_EQ(prompts[0].title, L"Open a project");
    EXPECT_FALSE(prompts[0].forSaving);
    EXPECT_EQ(prompts[0].extension, L"json");
    EXPECT_EQ(prompts[0].start, L"/start/here.json");
    EXPECT_EQ(prompts[1].start, L"/start/here.json");
    EXPECT_TRUE(prompts[2].forSaving);
    EXPECT_TRUE(prompts[2].title.IsEmpty());
    EXPECT_EQ(prompts[2].start, L"/tmp/qv-none/a.json");

    AnswerNextFilePrompt(L"/left/over.json");
    // Reset drops both the queued answer and the records, so the next prompt goes unanswered and
    // is the only one recorded.
    Reset();
    EXPECT_FALSE(PromptForFile(nullptr, L"t", FALSE, L"json", path));
    EXPECT_EQ(FilePrompts().size(), 1u);
}

// Each case scripts one answer per prompt and one per replace question. When saving, a name
// without an extension gets ".json", and a leading-dot name counts as having none. An existing
// file prompts a question: IDNO reopens the prompt starting at that file. When opening, choosing
// the folder itself reopens the prompt without asking anything.
TEST_F(WndTest, APromptForSavingCompletesTheNameAndAsksBeforeReplacingAFile) {
    TempFolder dir;
    // Creates the existing file that the replace cases choose.
    std::ofstream(dir.Os("taken.json")) << "{}";
    struct Case {
        const char* name;
        bool forSaving;
        std::vector<std::string> answers; // names in dir; "." is dir itself, "" cancels
        std::vector<int> boxes;           // answers to the replace question
        bool chosen;
        std::string path;  // in dir
        std::string again; // in dir: where a second prompt starts, "" for no second prompt
    };
    const Case cases[] = {
        {"extension added", true, {"new"}, {}, true, "new.json", ""},
        {"own extension kept", true, {"new.txt"}, {}, true, "new.txt", ""},
        {"a hidden name is no extension", true, {".new"}, {}, true, ".new.json", ""},
        {"nothing added when opening", false, {"new"}, {}, true, "new", ""},
        {"replace agreed", true, {"taken"}, {IDYES}, true, "taken.json", ""},
        {"replace refused", true, {"taken", "other"}, {IDNO}, true, "other.json", "taken.json"},
        {"refused, cancelled", true, {"taken.json", ""}, {IDNO}, false, "", "taken.json"},
        {"a folder is not taken", false, {".", "a.json"}, {}, true, "a.json", "."},
    };
    for (const Case& c : cases) {
        // Clears the answers, records and message boxes left over from the previous case.
        Reset();
        // Maps a case's name to a full path inside dir; "." stands for dir itself.
        auto in = [&](const std::string& name) {
            return name == "." ? dir.Wide() : dir.Wide(name);
        };
        for (const std::string& a : c.answers)
            AnswerNextFilePrompt(a.empty() ? CString() : in(a));
        for (int b : c.boxes)
            AnswerNextMessageBox(b);
        // "start" is what path must still hold when nothing is chosen.
        CString path = L"start";
        EXPECT_EQ(PromptForFile(nullptr, L"Save", c.forSaving, L"json", path) != FALSE, c.chosen)
            << c.name;
        EXPECT_EQ(path, c.chosen ? in(c.path) : CString(L"start")) << c.name;
        const std::vector<FilePromptRecord> prompts = FilePrompts();
        ASSERT_EQ(prompts.size(), c.again.empty() ? 1u : 2u) << c.name;
        if (!c.again.empty()) {
            EXPECT_EQ(prompts[1].start, in(c.again)) << c.name;
        }
        ASSERT_EQ(MessageBoxes().size(), c.boxes.size()) << c.name;
        if (!c.boxes.empty()) {
            // The question names the file that would be replaced.
            EXPECT_NE(MessageBoxes()[0].text.Utf8().find("taken.json already exists"),
                      std::string::npos)
                << c.name;
        }
    }
}
