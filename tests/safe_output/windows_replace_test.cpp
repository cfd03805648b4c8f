// SafeOutput on Windows: a replaced file keeps what the user gave it (its
// access control list, owner, attributes and named streams, where the file
// system has them), and a failed commit always says why.
#include <windows.h>

#include <sddl.h>

#include <set>
#include <string>

#include "safe_output_fixture.h"
#include "system_replace_win32.h"

namespace {

// The parts of `path`'s security descriptor named by `parts`, in SDDL; empty
// when they cannot be read.
std::string SecurityOf(const std::string& path, SECURITY_INFORMATION parts) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    DWORD needed = 0;
    GetFileSecurityA(path.c_str(), parts, nullptr, 0, &needed);
    std::string bytes(needed, '\0');
    LPSTR text = nullptr;
    std::string sddl;
    if (needed != 0 && GetFileSecurityA(path.c_str(), parts, bytes.data(), needed, &needed)) {
        descriptor = bytes.data();
        if (ConvertSecurityDescriptorToStringSecurityDescriptorA(descriptor, SDDL_REVISION_1, parts, &text, nullptr)) {
            sddl = text;
            LocalFree(text);
        }
    }
    return sddl;
}

bool SetSecurityOf(const std::string& path, SECURITY_INFORMATION parts, const char* sddl) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1, &descriptor, nullptr)) {
        return false;
    }
    const bool set = SetFileSecurityA(path.c_str(), parts, descriptor) != 0;
    LocalFree(descriptor);
    return set;
}

// Catches a replace that gives the new file the folder's security instead of
// the old file's: here only its owner and the Administrators may read it.
TEST_F(SafeOutputTest, AReplacedFileKeepsItsAccessControlListAndOwner) {
    const std::string destination = PathOf("private.txt");
    WriteFile(destination, "old");
    constexpr char PRIVATE_DACL[] = "D:P(A;;FA;;;OW)(A;;FA;;;BA)";
    ASSERT_TRUE(SetSecurityOf(destination, DACL_SECURITY_INFORMATION, PRIVATE_DACL)) << GetLastError();
    const std::string dacl = SecurityOf(destination, DACL_SECURITY_INFORMATION);
    // Another owner than the one a new file gets, where the caller may set it.
    SetSecurityOf(destination, OWNER_SECURITY_INFORMATION, "O:BA");
    const std::string owner = SecurityOf(destination, OWNER_SECURITY_INFORMATION);
    ASSERT_FALSE(dacl.empty());

    ASSERT_TRUE(WriteAndCommit(destination, "new")) << output.systemError;
    EXPECT_EQ(ReadFile(destination), "new");
    EXPECT_EQ(SecurityOf(destination, DACL_SECURITY_INFORMATION), dacl);
    EXPECT_EQ(SecurityOf(destination, OWNER_SECURITY_INFORMATION), owner);
    EXPECT_EQ(FolderNames(), std::set<std::string>{"private.txt"});
}

// Catches a replace that drops what the file holds besides its contents.
TEST_F(SafeOutputTest, AReplacedFileKeepsItsNamedStreams) {
    const std::string destination = PathOf("notes.txt");
    WriteFile(destination, "old");
    HANDLE stream = CreateFileA((destination + ":origin").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (stream == INVALID_HANDLE_VALUE) GTEST_SKIP() << "this file system has no named streams";
    DWORD written = 0;
    ::WriteFile(stream, "kept", 4, &written, nullptr);
    CloseHandle(stream);

    ASSERT_TRUE(WriteAndCommit(destination, "new")) << output.systemError;
    EXPECT_EQ(ReadFile(destination), "new");
    EXPECT_EQ(ReadFile(destination + ":origin"), "kept");
}

// The folder's names, less the file that Wine's replace makes for itself
// ("rf", up to four hexadecimal digits, ".tmp", as GetTempFileName names
// its files) and leaves when it fails: a
// fault of Wine's, not of this program's, which Windows' replace lacks.
std::set<std::string> NamesBesidesWinesLeftover(const std::set<std::string>& names) {
    const bool underWine = GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
    std::set<std::string> kept;
    for (const std::string& name : names) {
        const std::size_t digits = name.size() - 6;
        const bool wines = name.size() > 6 && digits <= 4 && name.rfind("rf", 0) == 0 &&
                           name.compare(2 + digits, 4, ".tmp") == 0 &&
                           name.find_first_not_of("0123456789abcdefABCDEF", 2) == 2 + digits;
        if (!(underWine && wines)) kept.insert(name);
    }
    return kept;
}

// Catches a failure reported with no reason: the caller's message would say
// nothing of why the output was lost.
TEST_F(SafeOutputTest, AFailedCommitGivesTheSystemsCode) {
    const std::string destination = PathOf("out.txt");
    WriteFile(destination, "old");
    FILE* stream = OpenSafeOutput(&output, destination.c_str());
    ASSERT_NE(stream, nullptr);
    std::fputs("new", stream);
    std::fclose(stream);
    // Held with no sharing, as by another program: the replace cannot open it.
    HANDLE holder = CreateFileA(destination.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(CommitSafeOutput(&output));
    EXPECT_NE(output.systemError, 0u);
    CloseHandle(holder);
    EXPECT_EQ(ReadFile(destination), "old");
    EXPECT_EQ(NamesBesidesWinesLeftover(FolderNames()), std::set<std::string>{"out.txt"});

    SafeOutput never{};
    EXPECT_FALSE(CommitSafeOutput(&never));
    EXPECT_NE(never.systemError, 0u);
}

// A file another program holds without sharing could not be replaced at the
// end: it is refused before the job, with the system's reason.
TEST_F(SafeOutputTest, ADestinationThatCannotBeReplacedIsRefusedBeforeTheJob) {
    const std::string destination = PathOf("held.txt");
    WriteFile(destination, "old");
    HANDLE holder = CreateFileA(destination.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    EXPECT_EQ(OpenSafeOutput(&output, destination.c_str()), nullptr);
    EXPECT_EQ(output.systemError, static_cast<unsigned long>(ERROR_SHARING_VIOLATION));
    CloseHandle(holder);
    EXPECT_EQ(FolderNames(), std::set<std::string>{"held.txt"});
}

// The replace's documented half-way failures, made by a replace of the
// test's own that leaves the files as the system says it does. Without a
// backup name the commit could not know where the replaced file went.
enum class HalfWay {
    NothingMoved1175,  // ERROR_UNABLE_TO_REMOVE_REPLACED: both keep their names
    NothingMoved1176,  // ERROR_UNABLE_TO_MOVE_REPLACEMENT with a backup name: the same
    ReplacedGone1176,  // the same without one: the replaced file gone from its name
    MovedAside1177,    // ERROR_UNABLE_TO_MOVE_REPLACEMENT_2: the replaced file under the backup name
    MovedAsideAndBlocked1177,  // the same, and the destination's name taken meanwhile
};

HalfWay halfWay;
bool backupNamed = false;

BOOL WINAPI ReplaceFailingHalfWay(LPCWSTR replaced, LPCWSTR /*replacement*/, LPCWSTR backup, DWORD, LPVOID,
                                  LPVOID) {
    backupNamed = backup != nullptr;
    DWORD error = ERROR_UNABLE_TO_MOVE_REPLACEMENT_2;
    switch (halfWay) {
        case HalfWay::NothingMoved1175:
            error = ERROR_UNABLE_TO_REMOVE_REPLACED;
            break;
        case HalfWay::NothingMoved1176:
            error = ERROR_UNABLE_TO_MOVE_REPLACEMENT;
            break;
        case HalfWay::ReplacedGone1176:
            error = ERROR_UNABLE_TO_MOVE_REPLACEMENT;
            if (backup != nullptr) MoveFileW(replaced, backup);
            break;
        case HalfWay::MovedAside1177:
            if (backup != nullptr) MoveFileW(replaced, backup);
            break;
        case HalfWay::MovedAsideAndBlocked1177:
            if (backup != nullptr) MoveFileW(replaced, backup);
            CreateDirectoryW(replaced, nullptr);
            break;
    }
    SetLastError(error);
    return FALSE;
}

struct HalfWayCase {
    const char* name;
    HalfWay halfWay;
    bool committed;
    const char* destinationHolds;  // null: the folder that took its name
    bool outputLeft;               // the whole output stands under another name, which is given
    bool previousLeft;             // the replaced file too
};

const HalfWayCase HALF_WAY_CASES[] = {
    {"1175, both files under their names", HalfWay::NothingMoved1175, false, "old", true, false},
    {"1176, both files under their names", HalfWay::NothingMoved1176, false, "old", true, false},
    {"1176, the replaced file gone", HalfWay::ReplacedGone1176, true, "new", false, false},
    {"1177, the replaced file moved aside", HalfWay::MovedAside1177, true, "new", false, false},
    {"1177, and the destination's name taken", HalfWay::MovedAsideAndBlocked1177, false, nullptr, true, true},
};

class HalfWayReplaceTest : public SafeOutputTest {
  protected:
    void TearDown() override {
        systemReplaceFile = ReplaceFileW;
        SafeOutputTest::TearDown();
    }
};

// Catches a commit that deletes the only whole output, or the replaced file,
// when the system's replace stops half way, or that does not say where they are.
TEST_F(HalfWayReplaceTest, NothingCompleteIsDeletedAndEachFileIsFound) {
    systemReplaceFile = ReplaceFailingHalfWay;
    for (const HalfWayCase& halfWayCase : HALF_WAY_CASES) {
        SCOPED_TRACE(halfWayCase.name);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        halfWay = halfWayCase.halfWay;
        const std::string destination = PathOf("out.txt");
        WriteFile(destination, "old");
        const bool committed = WriteAndCommit(destination, "new");
        EXPECT_TRUE(backupNamed);
        EXPECT_EQ(committed, halfWayCase.committed) << output.systemError;
        if (halfWayCase.destinationHolds != nullptr) {
            EXPECT_EQ(ReadFile(destination), halfWayCase.destinationHolds);
        }
        std::set<std::string> expected = {"out.txt"};
        ASSERT_EQ(output.outputLeftAt[0] != '\0', halfWayCase.outputLeft) << output.outputLeftAt;
        if (halfWayCase.outputLeft) {
            EXPECT_EQ(ReadFile(output.outputLeftAt), "new");
            expected.insert(std::filesystem::path(output.outputLeftAt).filename().string());
            EXPECT_EQ(output.refusal, SafeOutputRefusal::ReplaceIncomplete);
            EXPECT_NE(output.systemError, 0u);
        }
        ASSERT_EQ(output.previousLeftAt[0] != '\0', halfWayCase.previousLeft) << output.previousLeftAt;
        if (halfWayCase.previousLeft) {
            EXPECT_EQ(ReadFile(output.previousLeftAt), "old");
            expected.insert(std::filesystem::path(output.previousLeftAt).filename().string());
        }
        EXPECT_EQ(FolderNames(), expected);
    }
}

// The backup name that the replace is given goes once the replace is done.
TEST_F(HalfWayReplaceTest, AReplaceThatSucceedsLeavesNoBackup) {
    const std::string destination = PathOf("out.txt");
    WriteFile(destination, "old");
    ASSERT_TRUE(WriteAndCommit(destination, "new")) << output.systemError;
    EXPECT_EQ(ReadFile(destination), "new");
    EXPECT_EQ(FolderNames(), std::set<std::string>{"out.txt"});
    EXPECT_EQ(output.outputLeftAt[0], '\0');
    EXPECT_EQ(output.previousLeftAt[0], '\0');
}

}  // namespace
