// The icon Windows finds in quillon.exe, as Explorer, the taskbar and the
// file type read it: one image for each size they ask for, each its own.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

// The sizes Windows asks for: the small and large icons at 100 % to 200 %
// and Explorer's extra-large view.
const std::set<int> ICON_SIZES = {16, 20, 24, 32, 40, 48, 64, 256};

#pragma pack(push, 2)
struct GroupIconEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

struct ModuleAsData {
    HMODULE module = LoadLibraryExA(std::getenv("QUILLON_EXE"), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ~ModuleAsData() {
        if (module != nullptr) FreeLibrary(module);
    }
};

const BYTE* Resource(HMODULE module, LPCSTR name, LPCSTR type, DWORD* size) {
    HRSRC found = FindResourceA(module, name, type);
    if (found == nullptr) return nullptr;
    *size = SizeofResource(module, found);
    return static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
}

// The width and height of an icon's colour image.
SIZE SizeOf(HICON icon) {
    ICONINFO info{};
    if (!GetIconInfo(icon, &info)) return SIZE{0, 0};
    BITMAP bitmap{};
    GetObjectA(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return SIZE{bitmap.bmWidth, bitmap.bmHeight};
}

}  // namespace

// Catches an icon with one image that Windows stretches, a size missing, and
// a size whose image is another's: each size Windows asks for finds an
// image of exactly that size, a resource of its own, which loads at that
// size unstretched.
TEST(ProgramIcon, HoldsAnImageOfItsOwnAtEverySizeWindowsAsksFor) {
    const ModuleAsData quillon;
    ASSERT_NE(quillon.module, nullptr);
    DWORD size = 0;
    const BYTE* group = Resource(quillon.module, "ID_ICON", MAKEINTRESOURCEA(14) /* RT_GROUP_ICON */, &size);
    ASSERT_NE(group, nullptr) << "no icon group ID_ICON";
    ASSERT_GE(size, 6u);
    const WORD count = *reinterpret_cast<const WORD*>(group + 4);
    ASSERT_EQ(size, 6u + count * sizeof(GroupIconEntry));
    const auto* entries = reinterpret_cast<const GroupIconEntry*>(group + 6);
    std::set<int> sizes;
    for (WORD i = 0; i < count; ++i) {
        const int side = entries[i].width == 0 ? 256 : entries[i].width;
        EXPECT_EQ(entries[i].width, entries[i].height);
        EXPECT_EQ(entries[i].bitCount, 32) << "size " << side;
        sizes.insert(side);
    }
    EXPECT_EQ(sizes, ICON_SIZES);

    std::set<int> ids;
    for (int side : ICON_SIZES) {
        SCOPED_TRACE("size " + std::to_string(side));
        // As Windows picks the image for a size.
        const int id = LookupIconIdFromDirectoryEx(const_cast<BYTE*>(group), TRUE, side, side, LR_DEFAULTCOLOR);
        ASSERT_NE(id, 0);
        EXPECT_TRUE(ids.insert(id).second) << "the image of another size";
        DWORD imageSize = 0;
        const BYTE* image = Resource(quillon.module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(3) /* RT_ICON */, &imageSize);
        ASSERT_NE(image, nullptr);
        HICON icon = CreateIconFromResourceEx(const_cast<BYTE*>(image), imageSize, TRUE, 0x00030000, 0, 0,
                                              LR_DEFAULTCOLOR);
        ASSERT_NE(icon, nullptr);
        const SIZE shown = SizeOf(icon);
        EXPECT_EQ(shown.cx, side);
        EXPECT_EQ(shown.cy, side);
        DestroyIcon(icon);
    }
}
