// Whether two open streams are one file on Windows, when the system gives
// less than it usually does about an open handle: a disk file whose identity
// the system does not give may be any file, and is taken as possibly the
// other (a job refuses a standard output that may be its source).
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <io.h>
#include <string>

#include "file_information_win32.h"
#include "file_snapshot.h"
#include "folder_fixture.h"

namespace {

// What the test's own system calls answer.
enum class Answer { Both, OnlyTheNumber, OnlyTheNumberNoVolume, Nothing };
Answer answer = Answer::Both;

BOOL WINAPI FileInformation(HANDLE file, LPBY_HANDLE_FILE_INFORMATION information) {
    if (answer != Answer::Both) {
        SetLastError(ERROR_INVALID_FUNCTION);
        return FALSE;
    }
    return GetFileInformationByHandle(file, information);
}

BOOL WINAPI FileInformationEx(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID information, DWORD size) {
    if (answer == Answer::Nothing) {
        SetLastError(ERROR_INVALID_FUNCTION);
        return FALSE;
    }
    // Built from the older call's answer, which Wine gives here: the newer one may lack FileIdInfo.
    BY_HANDLE_FILE_INFORMATION known;
    if (kind != FileIdInfo || size < sizeof(FILE_ID_INFO) || !GetFileInformationByHandle(file, &known)) {
        return GetFileInformationByHandleEx(file, kind, information, size);
    }
    FILE_ID_INFO id{};
    id.VolumeSerialNumber = answer == Answer::OnlyTheNumberNoVolume ? 0 : known.dwVolumeSerialNumber;
    const unsigned long long index = (static_cast<unsigned long long>(known.nFileIndexHigh) << 32) | known.nFileIndexLow;
    std::memcpy(id.FileId.Identifier, &index, sizeof index);
    *static_cast<FILE_ID_INFO*>(information) = id;
    return TRUE;
}

struct IdentityCase {
    const char* name;
    Answer answer;
    bool sameFileSeenSame;
    bool otherFileSeenSame;  // "may be the same file"
    bool snapshotTaken;
};

const IdentityCase IDENTITY_CASES[] = {
    {"the system tells all", Answer::Both, true, false, true},
    {"only the file's number and volume", Answer::OnlyTheNumber, true, false, false},
    {"only the file's number", Answer::OnlyTheNumberNoVolume, true, false, false},
    {"nothing at all", Answer::Nothing, true, true, false},
};

class FileInformationTest : public FolderTest {
  protected:
    void TearDown() override {
        systemFileInformation = GetFileInformationByHandle;
        systemFileInformationEx = GetFileInformationByHandleEx;
        answer = Answer::Both;
        FolderTest::TearDown();
    }
};

TEST_F(FileInformationTest, AFileTheSystemCannotIdentifyMayBeTheOther) {
    WriteFile(PathOf("a"), "one file");
    WriteFile(PathOf("b"), "another");
    FILE* a = std::fopen(PathOf("a").c_str(), "rb");
    FILE* again = std::fopen(PathOf("a").c_str(), "rb");
    FILE* b = std::fopen(PathOf("b").c_str(), "rb");
    ASSERT_TRUE(a != nullptr && again != nullptr && b != nullptr);
    systemFileInformation = FileInformation;
    systemFileInformationEx = FileInformationEx;
    for (const IdentityCase& identityCase : IDENTITY_CASES) {
        SCOPED_TRACE(identityCase.name);
        answer = identityCase.answer;
        EXPECT_EQ(AreSameFile(a, again), identityCase.sameFileSeenSame);
        EXPECT_EQ(IsFileOfDescriptor(_fileno(b), a), identityCase.otherFileSeenSame);
        EXPECT_EQ(SnapshotOfPath(PathOf("a").c_str()).taken, identityCase.snapshotTaken);
        FileWatch watch{};
        EXPECT_EQ(StartFileWatch(a, &watch), identityCase.snapshotTaken) << "a watch needs the size and the time";
        EndFileWatch(&watch);
    }
    std::fclose(a);
    std::fclose(again);
    std::fclose(b);
}

}  // namespace
