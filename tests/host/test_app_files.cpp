// Opening and saving from the window (Ctrl+O, Ctrl+S, Ctrl+Shift+S, the header column's menu),
// and the question about unsaved edits before the document goes.

#include "ShellFixture.h"
#include "host/document/ProjectFile.h"
#include "tests/platform/temp_folder.h"

#include <filesystem>
#include <fstream>

namespace {

// Reads the whole file into a string, so a save can be compared with the bytes written before it.
// A file that cannot be opened gives an empty string.
std::string Text(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every test here starts with the wave row focused, so the key presses reach the window the same
// way they would after a click on that row.
class FilesTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        FocusRow(TRACK_WAVE);
    }
    // An edit of the document: the comic rows' z-order.
    void Edit() { Frame().OnEvent(TMEV_ZORDER, 0, app.Clip().ComicExFront() ? 0 : 1, 0); }
    // Returns the window title as UTF-8. A leading asterisk marks unsaved edits, as in "*mine.json
    // - qvtimeline".
    std::string Title() {
        CString title;
        window.GetWindowText(title);
        return title.Utf8();
    }
    // Collects the text of every message box the headless backend has shown since the fixture
    // reset it.
    std::vector<std::string> Boxes() {
        std::vector<std::string> out;
        for (const auto& b : qvheadless::MessageBoxes())
            out.push_back(b.text.Utf8());
        return out;
    }

    // Files a test writes go here. CloseTest relies on the folder starting empty.
    TempFolder dir;
};

} // namespace

TEST_F(FilesTest, CtrlOOpensTheChosenProjectAndABadOneLeavesTheDocumentWithItsMessage) {
    // A project that differs from the built-in one: a head key fewer.
    CProjectClip other;
    other.Restore(app.Clip().State());
    CQVDOMemKey& head = other.Keys(KeyList::Head);
    // Drops the first head key, so a successful open shows up as one head key fewer.
    head.DeleteKey(head.FindKey(0, QVDOMEM_FIND_FIRST));
    std::string error;
    ASSERT_TRUE(SaveProjectFile(dir.Os("other.json"), other.State(), error)) << error;
    std::ofstream(dir.Os("broken.json")) << "{ not a project";
    const size_t keys = HeadKeys();

    // The prompt returns the broken file. The open fails with one box naming the file, and the
    // document, its path, the title and the status line all stay as they were.
    qvheadless::AnswerNextFilePrompt(dir.Wide("broken.json"));
    qvheadless::KeyPress('O', MK_CONTROL);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("broken.json"), std::string::npos) << Boxes()[0];
    EXPECT_EQ(HeadKeys(), keys);
    EXPECT_TRUE(app.Path().empty());
    EXPECT_EQ(Title(), "Default project - qvtimeline");
    EXPECT_NE(window.StatusText().find("Not opened"), std::string::npos);

    // With no answer queued the prompt returns nothing, yet it still counts among the prompts
    // checked below.
    qvheadless::KeyPress('O', MK_CONTROL); // cancelled: nothing happens
    EXPECT_TRUE(app.Path().empty());

    qvheadless::AnswerNextFilePrompt(dir.Wide("other.json"));
    qvheadless::KeyPress('O', MK_CONTROL);
    EXPECT_EQ(app.Path(), dir.Os("other.json"));
    EXPECT_EQ(HeadKeys(), keys - 1);
    EXPECT_EQ(Title(), "other.json - qvtimeline");
    EXPECT_NE(window.StatusText().find("Opened other.json"), std::string::npos);
    EXPECT_EQ(Boxes().size(), 1u); // nothing was changed, so nothing was asked

    // Three prompts: the broken file, the cancelled one and other.json.
    const std::vector<qvheadless::FilePromptRecord> prompts = qvheadless::FilePrompts();
    ASSERT_EQ(prompts.size(), 3u);
    EXPECT_FALSE(prompts[0].forSaving);
    EXPECT_EQ(prompts[0].extension, L"json");
    // The next prompt starts from the open project.
    qvheadless::KeyPress('O', MK_CONTROL);
    EXPECT_EQ(qvheadless::FilePrompts().back().start, dir.Wide("other.json"));
}

TEST_F(FilesTest, SaveAsWritesTheChosenFileWhichCtrlSThenKeeps) {
    // A target from the command line is left behind once the project is saved elsewhere.
    app.SetSaveTarget(dir.Os("target.json"));
    Edit();
    // The answer has no extension. The save adds ".json" and writes the audio beside it as a
    // ".wav" file.
    qvheadless::AnswerNextFilePrompt(dir.Wide("mine"));
    qvheadless::KeyPress('S', MK_CONTROL | MK_SHIFT);
    ASSERT_EQ(qvheadless::FilePrompts().size(), 1u);
    EXPECT_TRUE(qvheadless::FilePrompts()[0].forSaving);
    // Before any file is chosen, the prompt starts at the save target.
    EXPECT_EQ(qvheadless::FilePrompts()[0].start, dir.Wide("target.json"));
    EXPECT_TRUE(std::filesystem::exists(dir.Os("mine.json")));
    EXPECT_TRUE(std::filesystem::exists(dir.Os("mine.wav")));
    EXPECT_EQ(app.Path(), dir.Os("mine.json"));
    EXPECT_FALSE(app.Controller().IsModified());
    EXPECT_EQ(Title(), "mine.json - qvtimeline");

    Edit();
    const std::string before = Text(dir.Os("mine.json"));
    // With a file of its own, Ctrl+S writes it without a prompt, so the prompt count stays at 1
    // and the contents change. The earlier save target is never written.
    qvheadless::KeyPress('S', MK_CONTROL);
    EXPECT_EQ(qvheadless::FilePrompts().size(), 1u);
    EXPECT_NE(Text(dir.Os("mine.json")), before);
    EXPECT_FALSE(std::filesystem::exists(dir.Os("target.json")));
    EXPECT_FALSE(app.Controller().IsModified());

    // A save that fails says why and keeps the mark and the file it had.
    Edit();
    // The folder does not exist, so the save fails. Its box is the first one shown in this test,
    // and the document keeps mine.json and its unsaved mark.
    qvheadless::AnswerNextFilePrompt(dir.Wide("missing/folder.json"));
    qvheadless::KeyPress('S', MK_CONTROL | MK_SHIFT);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("missing"), std::string::npos) << Boxes()[0];
    EXPECT_EQ(app.Path(), dir.Os("mine.json"));
    EXPECT_EQ(Title(), "*mine.json - qvtimeline");
}

TEST_F(FilesTest, TheHeaderMenuOpensAndSavesAs) {
    // Looks up an entry's id by its label in the last menu shown, and returns 0 when the label is
    // absent.
    auto idOf = [](const char* label) {
        for (const auto& e : qvheadless::LastMenu()) {
            if (e.label.Utf8() == label)
                return e.id;
        }
        return 0u;
    };
    const int y = 100;
    // A right click at x = 60 falls in the header column and opens its menu.
    qvheadless::Click(qvheadless::Button::Right, 60, y);
    const UINT open = idOf("Open\u2026 (Ctrl+O)"), saveAs = idOf("Save As\u2026 (Ctrl+Shift+S)");
    ASSERT_NE(open, 0u);
    ASSERT_NE(saveAs, 0u);

    qvheadless::AnswerNextFilePrompt(dir.Wide("menu.json"));
    // The queued choice is picked from the next menu shown, so this click runs Save As.
    qvheadless::ChooseNextMenu(saveAs);
    qvheadless::Click(qvheadless::Button::Right, 60, y);
    EXPECT_EQ(app.Path(), dir.Os("menu.json"));

    // Open has no answer queued, so its prompt is cancelled. It is the second prompt, and not one
    // for saving.
    qvheadless::ChooseNextMenu(open);
    qvheadless::Click(qvheadless::Button::Right, 60, y);
    ASSERT_EQ(qvheadless::FilePrompts().size(), 2u);
    EXPECT_FALSE(qvheadless::FilePrompts()[1].forSaving);
}

namespace {

// One way of closing the window with its expected outcome. An empty saveAs answers the Save As
// prompt with nothing, which cancels it.
struct CloseCase {
    const char* name;
    bool edited;
    bool fromFile;      // the project has a file of its own
    int answer;         // to the question, 0 when none is expected
    const char* saveAs; // answer of the Save As prompt; nullptr when none is expected
    bool closed;
    const char* written; // the file that holds the edit afterwards, nullptr for none
};

class CloseTest : public FilesTest, public ::testing::WithParamInterface<CloseCase> {};

} // namespace

TEST_P(CloseTest, UnsavedEditsAreSavedOrLetGoOnlyAsTheUserSays) {
    const CloseCase& c = GetParam();
    std::string error;
    // Saving first gives the project a file of its own. Deleting the saved files then leaves the
    // folder empty, so only what the close writes can be found.
    if (c.fromFile) {
        ASSERT_TRUE(app.SaveAs(dir.Os("own.json"), error)) << error;
        // Only what the close writes is left to find.
        std::filesystem::remove(dir.Os("own.json"));
        std::filesystem::remove(dir.Os("own.wav"));
    }
    if (c.edited)
        Edit();
    if (c.answer)
        qvheadless::AnswerNextMessageBox(c.answer);
    // A non-empty name becomes a path in the folder, and an empty one becomes an empty answer.
    if (c.saveAs)
        qvheadless::AnswerNextFilePrompt(*c.saveAs ? dir.Wide(c.saveAs) : CString());

    qvheadless::Close(window.m_hWnd);

    // The window has no handle once it has been closed.
    EXPECT_EQ(window.GetSafeHwnd() == nullptr, c.closed);
    const auto boxes = qvheadless::MessageBoxes();
    // Stops the test before boxes[0] is read if a question was expected but none was shown.
    ASSERT_FALSE(boxes.empty() && c.answer);
    if (c.answer) {
        EXPECT_EQ(boxes[0].type, MB_YESNOCANCEL | MB_ICONQUESTION);
        // The question names the project: its file name when it has one, otherwise "Default
        // project".
        const std::string name = c.fromFile ? "own.json" : "Default project";
        EXPECT_NE(boxes[0].text.Utf8().find(name), std::string::npos) << boxes[0].text.Utf8();
    } else {
        EXPECT_TRUE(boxes.empty());
    }
    EXPECT_EQ(qvheadless::FilePrompts().size(), c.saveAs ? 1u : 0u);
    // When nothing should be written, the folder must still be empty.
    if (c.written) {
        EXPECT_TRUE(std::filesystem::exists(dir.Os(c.written)));
    } else {
        EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
    }
    if (!c.closed) {
        EXPECT_TRUE(app.Controller().IsModified());
    }
}

// "YesThenCancel" and "YesButTheSaveFails" both answer Yes, but the save does not happen, so the
// window stays open with its edit. "gone/x" names a folder that does not exist.
INSTANTIATE_TEST_SUITE_P(
    EachAnswer, CloseTest,
    ::testing::Values(CloseCase{"NothingChanged", false, false, 0, nullptr, true, nullptr},
                      CloseCase{"YesSavesToItsFile", true, true, IDYES, nullptr, true, "own.json"},
                      CloseCase{"YesAsksWhere", true, false, IDYES, "chosen", true, "chosen.json"},
                      CloseCase{"YesThenCancel", true, false, IDYES, "", false, nullptr},
                      CloseCase{"YesButTheSaveFails", true, false, IDYES, "gone/x", false, nullptr},
                      CloseCase{"No", true, false, IDNO, nullptr, true, nullptr},
                      CloseCase{"Cancel", true, true, IDCANCEL, nullptr, false, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FilesTest, OpeningAnotherProjectAsksAboutUnsavedEditsFirst) {
    std::string error;
    // Saves next.json from the project before the edit, so there is a file to open.
    ASSERT_TRUE(SaveProjectFile(dir.Os("next.json"), app.Clip().State(), error)) << error;
    Edit();

    // Cancel: no prompt, the edit stays.
    qvheadless::AnswerNextMessageBox(IDCANCEL);
    // Cancelling the question stops Ctrl+O before any file prompt appears.
    qvheadless::KeyPress('O', MK_CONTROL);
    EXPECT_TRUE(qvheadless::FilePrompts().empty());
    EXPECT_TRUE(app.Controller().IsModified());

    // No: the edit is let go for the project chosen.
    qvheadless::AnswerNextMessageBox(IDNO);
    qvheadless::AnswerNextFilePrompt(dir.Wide("next.json"));
    qvheadless::KeyPress('O', MK_CONTROL);
    EXPECT_EQ(app.Path(), dir.Os("next.json"));
    EXPECT_FALSE(app.Controller().IsModified());
    // One question was asked for each Ctrl+O.
    EXPECT_EQ(qvheadless::MessageBoxes().size(), 2u);
}
