// Output that is never lost and never left behind: a job writes into a new
// temporary file beside its destination, which only a commit makes real.
//
// Usage, by both front ends:
//   SafeOutput output;
//   FILE* stream = OpenSafeOutput(&output, destination);   // null: cannot write there
//   ... the pass writes `stream` and closes it ...
//   if (job complete) CommitSafeOutput(&output) else DiscardSafeOutput(&output);
//
// An existing destination keeps its contents until the commit replaces it. The
// temporary file vanishes by itself when the process ends in any way before
// the commit (a kill, a crash; on Linux a power cut too), where the system
// allows: on Linux it has no name until the commit (O_TMPFILE), on Windows the
// system deletes it when its last handle closes. Only where a file system
// refuses unnamed files, or where one could not be named at the commit (no
// /proc/self/fd, for a user other than root), does a named one take its
// place, which a discard, a failure or an interruption
// (RemoveSafeOutputFromSignalHandler) still removes. The same file may be the
// job's input: it is only replaced once the pass has read it whole and closed
// it. A SafeOutput filled with zeros holds nothing, so discarding one that was
// never opened does nothing.
#pragma once

#include <cstdio>

constexpr int SAFE_OUTPUT_PATH_SIZE = 4096;
constexpr int SAFE_OUTPUT_NAME_SIZE = 256;

// Why OpenSafeOutput refused a destination, or CommitSafeOutput did not put
// the output in its place, besides what errno says.
enum class SafeOutputRefusal {
    None,
    // The destination has no write permission for its owner (the read-only
    // attribute on Windows): it is refused whoever runs the job, root too.
    ReadOnly,
    // A symbolic link that the system itself would not follow: one in a
    // sticky, world-writable folder, owned neither by the caller nor by the
    // folder's owner.
    UnprotectedLink,
    // A descriptor of this process (/dev/stdout, /dev/fd/N): a pass rewinds
    // its output, so the caller writes there itself (OwnDescriptorNamedBy,
    // destination_lookup_linux.h).
    OwnDescriptor,
    // The destination's ACL could not be given to the new file (errno says
    // why; EINVAL where it names a user or group this system cannot map, as
    // in a user namespace): the file would lose what it allows or refuses.
    AclNotKept,
    // The folder, not the file, refuses: the caller may not create a file
    // in it (EACCES), or it is sticky and the file someone else's, so that
    // the rename over it would be refused (EPERM).
    FolderRefusesNewFile,
    StickyFolder,
    // The destination's mode, or one of its extended attributes other than
    // the ACL (another's security label), could not be given to the new file
    // (errno says why): it would be dropped.
    AttributesNotKept,
    // An existing file in a sticky, world-writable folder (like /tmp) that
    // belongs neither to the caller nor to the folder's owner: whoever
    // planted it there would get the output, so it is refused, to root too
    // (errno EPERM).
    OthersFileInSharedFolder,
    // The extended attributes or the ACL of the destination could not be
    // read (errno says why; without /proc, a file the caller may not read):
    // they would be dropped.
    AttributesUnreadable,
    // A symbolic link whose target's folder cannot be reached (errno says
    // why; /dev/stdout where /proc is missing): it is no dangling link, and
    // is neither followed nor replaced.
    UnreachableLinkTarget,
    // A path through another process's entries in /proc (/proc/PID/fd/N, its
    // root or current folder): the file it holds is not taken from it, and in
    // another mount namespace the path would not even name that file.
    OtherProcessEntry,
    // The folder takes new names but lets none be removed or replaced (the
    // append-only attribute): an existing destination could never be
    // replaced, nor a named temporary file removed (errno EPERM).
    AppendOnlyFolder,
    // Set by CommitSafeOutput: the destination did not exist when the output
    // was opened, and another program has created it since; it is left as it
    // is (errno EEXIST).
    CreatedMeanwhile,
    // Set by CommitSafeOutput: another file (or link) stands in the place of
    // the one the output was opened to replace, a dangling link among them;
    // it is left as it is (errno EEXIST).
    ChangedMeanwhile,
    // Set by CommitSafeOutput: the destination's path no longer leads to the
    // folder the output was written in (it was renamed, or a link on the way
    // changed); nothing is put in either (errno ESTALE).
    FolderMoved,
    // Set by CommitSafeOutput on Windows: the system's replace failed half
    // way; the whole output is at outputLeftAt, the replaced file at
    // previousLeftAt when the system moved it aside; neither is deleted.
    ReplaceIncomplete,
};

struct SafeOutput {
    char destination[SAFE_OUTPUT_PATH_SIZE];  // as the caller named it
    // A destination that exists and is not a regular file (a device, a named
    // pipe) is written directly: a device node is never replaced by a file.
    bool direct;
    // The destination existed when it was opened (on POSIX systems a dangling
    // link counts, as it is replaced itself): the commit replaces it.
    // Otherwise the commit only creates it, while nothing stands there yet.
    bool replacing;
    SafeOutputRefusal refusal;  // set when OpenSafeOutput or CommitSafeOutput fails
    // What a commit cannot keep, set by OpenSafeOutput for the caller to say
    // (zero on Windows): the names the replaced file has (its other names,
    // hard links, keep the old contents, as with sed -i), and whether its
    // owner or its group could not be given to the new file (a caller other
    // than root may give a file only its own user and its own groups).
    unsigned long replacedLinks;
    bool ownerChanged;
    bool groupChanged;
    // Where a commit left files under names other than the destination's,
    // for the caller to tell (paths it can show: UTF-8 on Windows), or
    // empty; `leftError` is the system's reason (errno, or GetLastError on
    // Windows). After a commit that succeeded, `outputLeftAt` is a second
    // name of the new file that could not be removed (Linux), or
    // `previousLeftAt` the replaced file that could not be removed from
    // where the system's replace moved it (Windows). After a commit that
    // failed on Windows, `outputLeftAt` holds the whole output that could
    // not take the destination's name, and `previousLeftAt` the replaced
    // file when the system moved it aside: neither is deleted.
    char outputLeftAt[SAFE_OUTPUT_PATH_SIZE];
    char previousLeftAt[SAFE_OUTPUT_PATH_SIZE];
    unsigned long leftError;
#if defined(_WIN32)
    // On Windows `destination` is UTF-8, and the temporary file's path is
    // kept in the form the wide file functions take at any length.
    wchar_t temporaryPath[SAFE_OUTPUT_PATH_SIZE];  // empty when there is none
    // A handle of our own on the temporary file, so that it outlives the
    // stream's closing; it carries the mark that deletes the file.
    void* temporaryHandle;
    // When OpenSafeOutput or CommitSafeOutput fails: the system's error code
    // (GetLastError) of the call that failed, which says more than errno.
    unsigned long systemError;
#else
    // True while `folder` and `file` are descriptors of its own, to be closed
    // (false when filled with zeros).
    bool ownsDescriptors;
    int folder;    // the folder that receives the output, or -1
    char name[SAFE_OUTPUT_NAME_SIZE];  // the destination's name in it, links followed
    int file;      // a descriptor of our own on the temporary file, or -1
    // The name the temporary file has in `folder`, when it has one (the
    // fallback, or for an instant during the commit); valid when `named`.
    char temporaryName[SAFE_OUTPUT_NAME_SIZE];
    volatile bool named;
    // What stood at the destination's name when it was opened, for a commit
    // that replaces it: only that is replaced.
    unsigned long long replacedDevice;
    unsigned long long replacedInode;
#endif
};

// Creates and opens, for writing in binary mode, a new temporary file in the
// destination's folder (or opens a device destination directly). The file
// gets what the destination it replaces has: owner, mode and, on Linux, its
// extended attributes and ACL (an ACL that cannot be kept refuses the
// destination); on Windows the commit gives it those. A new destination is
// created as any program creates a file: mode 0666 through the umask and the
// folder's default ACL on POSIX systems, the folder's inherited security on
// Windows. Returns the stream,
// or null (with errno set on POSIX systems, systemError on Windows, and
// `refusal` when it applies) when the destination cannot or must not be
// written; nothing is left behind then. On Windows `destination` is UTF-8.
FILE* OpenSafeOutput(SafeOutput* output, const char* destination);

// The stream has been closed and the job is complete: moves the temporary file
// over the destination (replacing it, written through to the disk), or, for a
// destination that did not exist, puts it there only while nothing else does
// (refusal CreatedMeanwhile otherwise). Returns false (with errno set on POSIX
// systems, systemError never 0 on Windows) when that fails; the temporary
// file is gone then. On Windows the system's own replace keeps what the user
// gave the replaced file: its owner, access control list, attributes and
// named streams.
bool CommitSafeOutput(SafeOutput* output);

// The stream has been closed and the job is abandoned: removes the temporary file.
void DiscardSafeOutput(SafeOutput* output);

#if !defined(_WIN32)
// For a signal handler about to end the process: removes a temporary file
// that has a name, with async-signal-safe calls only (an unnamed one goes with
// the process). Changes nothing else.
void RemoveSafeOutputFromSignalHandler(const SafeOutput* output);
#endif
