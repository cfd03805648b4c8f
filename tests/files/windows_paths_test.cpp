// The names Windows keeps for its devices in every folder, told exactly: a
// device name taken for a file would write to the device, and an ordinary
// name taken for a device would refuse a file the user can make.
#include <gtest/gtest.h>

#include <string>

#include "windows_paths.h"

namespace {

TEST(DeviceNames, ExactlyTheNamesWindowsReserves) {
    const struct {
        const wchar_t* path;
        bool reserved;
    } names[] = {
        {L"CON", true}, {L"prn", true}, {L"Aux", true}, {L"NUL", true},
        {L"CONIN$", true}, {L"conout$", true}, {L"COM1", true}, {L"COM9", true},
        {L"LPT1", true}, {L"lpt9", true},
        {L"COM\x00B9", true}, {L"COM\x00B2", true}, {L"LPT\x00B3", true},
        // Whatever the extension, the folder, the blanks before it or a colon.
        {L"nul.txt", true}, {L"C:\\dossier\\CON.tar.gz", true}, {L"dossier/COM3.qL2", true},
        {L"LPT2 .txt", true}, {L"CONOUT$.log", true}, {L"COM\x00B9.txt", true}, {L"NUL:", true},
        {L"C:NUL", true},
        // The nearest names that are files.
        {L"COM0", false}, {L"LPT0", false}, {L"COM10", false}, {L"LPT10", false},
        {L"CONIN", false}, {L"CONOUT", false}, {L"CONIN$$", false}, {L"CONS", false},
        {L"NULL", false}, {L"AUX1", false}, {L"COM", false}, {L"LPT", false},
        {L"COM\x2074", false}, {L"COM\x00B0", false}, {L"COM\x2070", false},
        {L"CON\\fichier.txt", false}, {L"xCON", false}, {L"fichier.CON", false},
        {L"CONIN$x", false}, {L"", false},
    };
    for (const auto& name : names) {
        EXPECT_EQ(IsReservedDeviceName(name.path), name.reserved) << testing::PrintToString(std::wstring(name.path));
    }
}

}  // namespace
