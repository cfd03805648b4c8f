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
    ExpectTitleShownFitted(SourceNameLabel(quillon), L"une lettre bien plus longue.qL2");
    EXPECT_TRUE(duringThePause == SettledPixels([&] { return PanelPixels(quillon); }))
        << "during the pause the panel did not show the files of its job";
}

namespace {

// Folders below `base` until the path is longer than `length` characters.
std::wstring DeepFolder(const std::wstring& base, std::size_t length) {
    std::wstring folder = base;
    while (folder.size() <= length) {
        folder += L"un dossier au nom assez long\\";
        CreateDirectoryW(Extended(folder).c_str(), nullptr);
    }
    return folder;
}

struct Drawing {
    std::vector<DWORD> pixels;
    std::wstring shown;  // the text as drawn, cut where it was cut
};

// `text` drawn as a label of `size` draws a path too long for it: in the
// window's font, black on `background`, on one line, cut in the middle.
Drawing PathDrawnAsALabel(const std::wstring& text, SIZE size, DWORD background) {
    std::wstring shown = text + std::wstring(8, L'\0');
    std::vector<DWORD> pixels =
        TextDrawnOffScreen(size, GetStockObject(DEFAULT_GUI_FONT), background, [&](HDC dc, const RECT& all) {
            RECT room = all;
            DrawTextW(dc, &shown[0], static_cast<int>(text.size()), &room,
                      DT_LEFT | DT_NOPREFIX | DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_MODIFYSTRING);
        });
    return Drawing{std::move(pixels), shown.c_str()};
}

}  // namespace

// Catches a path label that shows the start of a long path and loses the
// file name past its edge, or wraps the path at its blanks.
TEST_F(Panel, DrawsALongPathCutInTheMiddleWithItsFileNameWhole) {
    const std::wstring deep = DeepFolder(Widen(folder), 200);
    const std::string password = "clef";
    WriteFileBytes(deep + L"lettre.qL2", MakeContainer(SAMPLE_TEXT, &password));
    StartJob(CMD_DECRYPT, deep + L"lettre.qL2", deep + L"lettre lue.txt");
    HWND dialog = WaitForPasswordDialog(quillon, IDC_PASSWORD_EDIT);
    ASSERT_NE(dialog, nullptr);
    AnswerPasswordDialog(dialog, IDC_PASSWORD_EDIT, "", IDC_PASSWORD_CANCEL);
    ASSERT_TRUE(WaitUntilIdle(quillon));
    SettledPixels([&] { return PanelPixels(quillon); });

    const struct {
        HWND label;
        const wchar_t* name;
    } labels[] = {{SourcePathLabel(quillon), L"\\lettre.qL2"}, {ResultPathLabel(quillon), L"\\lettre lue.txt"}};
    for (const auto& path : labels) {
        SCOPED_TRACE(Describe(path.label));
        ASSERT_EQ(WideTextOf(path.label), deep + (path.name + 1)) << "the label does not keep the whole path";
        RECT rect;
        GetWindowRect(path.label, &rect);
        const SIZE size{rect.right - rect.left, rect.bottom - rect.top};
        const std::vector<DWORD> onTheScreen = ScreenPixels(path.label);
        const Drawing expected = PathDrawnAsALabel(WideTextOf(path.label), size, onTheScreen.back());
        const std::wstring name = path.name;
        ASSERT_GT(expected.shown.size(), name.size());
        EXPECT_EQ(expected.shown.substr(expected.shown.size() - name.size()), name);
        EXPECT_NE(expected.shown.find(L"..."), std::wstring::npos);
        EXPECT_TRUE(onTheScreen == expected.pixels) << "the label does not show " << testing::PrintToString(expected.shown);
    }
}

// Catches titles cut by a count of characters ("abcdefghijklmnop.qL2" shown
// as "abcdefghijklmnop..." with room to spare, its extension lost): each
// name label shows its title whole where it fits its width, and cuts a
// longer one by width, its extension kept after the cut mark.
TEST_F(Panel, ShowsTitlesWholeWhereTheyFitAndKeepsTheExtensionWhereCut) {
    const std::string password = "clef";
    const struct {
        const char* source;
        const char* destination;
        bool cut;  // both titles are too wide for their labels
    } cases[] = {
        {"abcdefghijklmnop.qL2", "abcdefghijklmnopqrst.txt", false},
        {"une lettre au nom vraiment bien trop long pour le panneau.qL2",
         "la lettre lue au nom encore bien plus long que la place qu'il y a.txt", true},
    };
    for (const auto& names : cases) {
        SCOPED_TRACE(names.source);
        WriteFileBytes(Path(names.source), MakeContainer(SAMPLE_TEXT, &password));
        HWND dialog = StartJobToPasswordDialog(CMD_DECRYPT, Path(names.source), Path(names.destination));
        ASSERT_NE(dialog, nullptr);
        AnswerPasswordDialog(dialog, IDC_PASSWORD_EDIT, "", IDC_PASSWORD_CANCEL);
        ASSERT_TRUE(WaitUntilIdle(quillon));
        ExpectTitleShownFitted(SourceNameLabel(quillon), Widen(names.source));
        ExpectTitleShownFitted(ResultNameLabel(quillon), Widen(names.destination));
        for (HWND label : {SourceNameLabel(quillon), ResultNameLabel(quillon)}) {
            EXPECT_EQ(WideTextOf(label).find(L"...") != std::wstring::npos, names.cut) << Describe(label);
        }
    }
}
