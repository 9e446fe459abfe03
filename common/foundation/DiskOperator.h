// Tests, lists, makes, deletes and copies files and directory trees.
#pragma once

#include "common/foundation/DiskDirectory.h"

#include <string>

// Stateless; built on the stack. Paths are in the programs' form: "\" and "/" both separate, and a
// separator this class adds is of the kind the path already uses last ("\" when it has none). Never
// throws: failures are a false result (or -1 from GetTree), with the system's error number in `code`
// and a text in `message` when the caller passes them. Operations call each other through the
// virtual table, so a derived class may replace any step. Symbolic links to directories are never
// followed below the path the caller names: listing skips them, deleting removes the link itself.
class DiskOperator {
public:
    DiskOperator() = default;
    virtual ~DiskOperator() = default;

    // True when `path` (with or without one trailing separator) names an existing directory; false
    // for a path holding "*" or "?".
    virtual bool IsDirectory(const std::u16string& path);
    // True when `path` names an existing entry that is not a directory; false for "*" or "?".
    virtual bool IsFile(const std::u16string& path);
    // Creates every missing level of `path`. Refuses (message 139 and the list of characters) a path
    // holding one of : , ; " < > |, and a path holding "*" or "?" without a message. The process's
    // current directory is never changed.
    virtual bool MakeDirectory(const std::u16string& path, int* code = nullptr,
                               std::u16string* message = nullptr);
    // Deletes the directory `path` and everything in it. A missing directory gives the path followed by
    // message 140.
    virtual bool DeleteDirectory(const std::u16string& path, int* code = nullptr,
                                 std::u16string* message = nullptr);
    // Copies the tree `source` to `destination`, creating `destination`; refuses to overwrite a file.
    virtual bool CopyDirectory(const std::u16string& source, const std::u16string& destination,
                               int* code = nullptr, std::u16string* message = nullptr);
    // Appends to `parent` one DiskDirectory for a directory `path` (with the entries below it matching
    // `pattern`, and at every deeper level all entries) or one DiskFile for a file `path`. Entries come
    // sorted by name (case-insensitively, as the desktops the programs come from list them). Patterns
    // use "*" and "?" and ignore case; "*.*" matches every name. Returns -1 and adds nothing when
    // `path` does not exist; an entry that vanishes while listing is left out.
    virtual int GetTree(const std::u16string& path, DiskDirectory& parent, const std::u16string& pattern);
    // The order of the names in a listing: ignoring case, then by the exact text. Negative, zero or
    // positive as `a` comes before, with or after `b`.
    static int CompareNames(const std::u16string& a, const std::u16string& b);
    // One level of GetTree: appends to `directory` the entries directly below the directory `path`
    // that match `pattern`, in GetTree's order, with GetTree's paths and information and by its
    // rules for links and vanished entries; a directory among them comes without its entries (a
    // walk that lists each level when it gets there holds only the levels it is in). Returns -1
    // and adds nothing when `path` is no directory.
    virtual int GetLevel(const std::u16string& path, DiskDirectory& directory, const std::u16string& pattern);
    // GetLevel of the directory `folder` (an entry of an earlier listing, or one made for a path)
    // at its true path (DiskItem::GetSystemPath), listing also the entries whose names are not
    // valid UTF-8, which GetLevel cannot find: their GetName shows such bytes as U+FFFD and leads
    // to no file, their GetSystemPath is their true path and IsNameExact is false. For a caller
    // that reads entries through GetSystemPath and does not act on such names.
    int GetLevelOfEveryName(const DiskItem& folder, DiskDirectory& directory, const std::u16string& pattern);
    // The system's text for the calling thread's errno; empty when it is 0.
    virtual std::u16string GetLastErrorMessage();
    // Deletes everything in `path` (which ends in a separator) and then the directory itself; a
    // symbolic link there is removed without touching what it points to.
    virtual bool DeleteTree(const std::u16string& path, int* code = nullptr,
                            std::u16string* message = nullptr);
    // Copies every child of `directory` (listed from below `sourceRoot`) to the same place below
    // `destinationRoot`. A child whose name does not begin with `sourceRoot` fails with code 0 and
    // message 141.
    virtual bool CopyTree(const std::u16string& sourceRoot, const std::u16string& destinationRoot,
                          const DiskDirectory& directory, int* code = nullptr,
                          std::u16string* message = nullptr);
};
