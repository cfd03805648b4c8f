// What the info panel shows on the screen during a job: this job's files
// from the moment they are chosen, and long paths shortened in the middle
// with the file name whole.
#include "commands.h"
#include "fixtures.h"
#include "resource_ids.h"

namespace {

// The four labels of the panel as the screen shows them.
std::vector<DWORD> PanelPixels(const Quillon& quillon) {
    std::vector<DWORD> pixels;
    for (HWND label : {SourceNameLabel(quillon), SourcePathLabel(quillon), ResultNameLabel(quillon),
                       ResultPathLabel(quillon)}) {
        const std::vector<DWORD> shown = ScreenPixels(label);
        pixels.insert(pixels.end(), shown.begin(), shown.end());
    }
    return pixels;
}

// Waits until two pictures of the panel taken a moment apart are the same.
std::vector<DWORD> SettledPanelPixels(const Quillon& quillon) {
    std::vector<DWORD> previous = PanelPixels(quillon);
    for (int attempt = 0; attempt < 50; ++attempt) {
        Sleep(100);
        std::vector<DWORD> current = PanelPixels(quillon);
        if (current == previous) return current;
        previous = std::move(current);
    }
    return previous;
}

}  // namespace

// The shipped program, whose pauses leave time to look.
using Panel = ShippedQuillonTest;

// Catches a panel whose labels are given the new job's texts but not drawn
// again before the pause: the screen then shows the files of the job before,
// here one whose password was cancelled, while the new one waits.
TEST_F(Panel, ShowsThisJobsFilesDuringItsPauseNotThoseOfTheJobBefore) {
    const std::string password = "clef";
    WriteFileBytes(Path("premier.qL2"), MakeContainer(SAMPLE_TEXT, &password));
    WriteFileBytes(Path("une lettre bien plus longue.qL2"), MakeContainer(SAMPLE_TEXT, &password));

    HWND dialog = StartJobToPasswordDialog(CMD_DECRYPT, Path("premier.qL2"), Path("premier.txt"));
    ASSERT_NE(dialog, nullptr);
    AnswerPasswordDialog(dialog, IDC_PASSWORD_EDIT, "", IDC_PASSWORD_CANCEL);
    ASSERT_TRUE(WaitUntilIdle(quillon));
    ASSERT_EQ(TextOf(SourceNameLabel(quillon)), "premier.qL2");

    StartJob(CMD_DECRYPT, Path("une lettre bien plus longue.qL2"), Path("seconde.txt"));
    // The decryption waits two seconds before it reads the container.
    Sleep(700);
    const std::vector<DWORD> duringThePause = PanelPixels(quillon);
    dialog = WaitForPasswordDialog(quillon, IDC_PASSWORD_EDIT);
    ASSERT_NE(dialog, nullptr);
    AnswerPasswordDialog(dialog, IDC_PASSWORD_EDIT, "", IDC_PASSWORD_CANCEL);
    ASSERT_TRUE(WaitUntilIdle(quillon));
    // A cancelled password leaves the job's files in the panel.
    ASSERT_EQ(TextOf(SourceNameLabel(quillon)), "une lettre bien ...");
    EXPECT_TRUE(duringThePause == SettledPanelPixels(quillon))
        << "during the pause the panel did not show the files of its job";
}
