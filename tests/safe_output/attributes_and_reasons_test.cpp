// SafeOutput on Linux: a replaced file keeps its extended attributes and its
// POSIX ACL, and a destination that cannot be written is refused with the
// system's own reason.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

#include "safe_output_fixture.h"

namespace fs = std::filesystem;

namespace {

constexpr char ACL_ATTRIBUTE[] = "system.posix_acl_access";

// A POSIX ACL in the kernel's extended-attribute form (version 2, entries of
// tag, permissions and id, sorted by tag): the owner rw, one named user rw,
// the owning group r only, a mask of rw, others nothing.
std::vector<unsigned char> AclGivingAUserWhatTheGroupLacks() {
    struct Entry { uint16_t tag; uint16_t permissions; uint32_t id; };
    constexpr uint32_t NO_ID = 0xFFFFFFFFu;
    const Entry entries[] = {{0x01, 6, NO_ID}, {0x02, 6, 65534}, {0x04, 4, NO_ID}, {0x10, 6, NO_ID}, {0x20, 0, NO_ID}};
    std::vector<unsigned char> bytes(4 + sizeof entries);
    const uint32_t version = 2;
    std::memcpy(bytes.data(), &version, 4);
    std::memcpy(bytes.data() + 4, entries, sizeof entries);
    return bytes;
}

std::vector<unsigned char> AttributeOf(const std::string& path, const char* name) {
    std::vector<unsigned char> value(4096);
    const ssize_t size = getxattr(path.c_str(), name, value.data(), value.size());
    value.resize(size < 0 ? 0 : static_cast<std::size_t>(size));
    return value;
}

// Catches a replacement that drops the ACL: the mode's group bits, which
// hold the ACL's mask (rw), would then give the owning group write access it
// never had.
TEST_F(SafeOutputTest, AReplacedFileKeepsItsExtendedAttributesAndAcl) {
    const std::string destination = PathOf("shared.txt");
    WriteFile(destination, "old");
    const std::vector<unsigned char> acl = AclGivingAUserWhatTheGroupLacks();
    if (setxattr(destination.c_str(), "user.origin", "kept", 4, 0) != 0 ||
        setxattr(destination.c_str(), ACL_ATTRIBUTE, acl.data(), acl.size(), 0) != 0) {
        GTEST_SKIP() << "this file system keeps no extended attributes or ACLs: " << std::strerror(errno);
    }
    ASSERT_TRUE(WriteAndCommit(destination, "new"));
    EXPECT_EQ(ReadFile(destination), "new");
    const std::vector<unsigned char> origin = AttributeOf(destination, "user.origin");
    EXPECT_EQ(std::string(origin.begin(), origin.end()), "kept");
    EXPECT_EQ(AttributeOf(destination, ACL_ATTRIBUTE), acl);
    struct stat status;
    ASSERT_EQ(stat(destination.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0660u) << "the group bits are the ACL's mask";
}

// Catches a replacement that leaves the new file to whoever ran the job: a
// job run by root would hand a user's file to root. The group differs from
// the user's id, so that the two exchanged show too.
TEST_F(SafeOutputTest, AReplacedFileKeepsItsOwnerAndGroup) {
    if (geteuid() != 0) GTEST_SKIP() << "giving a file to another owner needs root";
    constexpr uid_t OTHER_USER = 54321;
    constexpr gid_t OTHER_GROUP = 54322;
    const std::string destination = PathOf("theirs.txt");
    WriteFile(destination, "older");
    ASSERT_EQ(chown(destination.c_str(), OTHER_USER, OTHER_GROUP), 0) << std::strerror(errno);
    ASSERT_TRUE(WriteAndCommit(destination, "new"));
    EXPECT_EQ(ReadFile(destination), "new");
    struct stat status;
    ASSERT_EQ(stat(destination.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, OTHER_USER);
    EXPECT_EQ(status.st_gid, OTHER_GROUP);
}

// A tmpfs mounted for one test, unmounted whatever the test does: a failed
// assertion returns early, and the fixture's removal of its folder must not
// meet a mounted file system. Detached when something still holds it.
class MountedTmpfs {
  public:
    explicit MountedTmpfs(const std::string& where) : where_(where) {
        mounted_ = mount("tmpfs", where.c_str(), "tmpfs", 0, "size=64k") == 0;
    }
    ~MountedTmpfs() {
        if (mounted_ && umount(where_.c_str()) != 0) umount2(where_.c_str(), MNT_DETACH);
    }
    MountedTmpfs(const MountedTmpfs&) = delete;
    MountedTmpfs& operator=(const MountedTmpfs&) = delete;
    bool mounted() const { return mounted_; }

  private:
    std::string where_;
    bool mounted_;
};

// A read-only file system is not a read-only file, and "newdir/" that does
// not exist is not a folder.
TEST_F(SafeOutputTest, ADestinationThatCannotBeWrittenSaysWhy) {
    EXPECT_EQ(OpenSafeOutput(&output, PathOf("newdir/").c_str()), nullptr);
    EXPECT_EQ(errno, ENOENT);
    fs::create_directory(folder / "dir");
    EXPECT_EQ(OpenSafeOutput(&output, PathOf("dir/").c_str()), nullptr);
    EXPECT_EQ(errno, EISDIR);

    if (geteuid() != 0) GTEST_SKIP() << "mounting a read-only file system needs root";
    fs::create_directory(folder / "disk");
    const std::string disk = PathOf("disk");
    const MountedTmpfs tmpfs(disk);
    ASSERT_TRUE(tmpfs.mounted()) << std::strerror(errno);
    WriteFile(disk + "/existing", "kept");
    ASSERT_EQ(mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0) << std::strerror(errno);
    for (const char* name : {"existing", "new"}) {
        EXPECT_EQ(OpenSafeOutput(&output, (disk + "/" + name).c_str()), nullptr) << name;
        EXPECT_EQ(errno, EROFS) << name;
        EXPECT_EQ(output.refusal, SafeOutputRefusal::None) << name;
    }
    EXPECT_EQ(ReadFile(disk + "/existing"), "kept");
}

}  // namespace
