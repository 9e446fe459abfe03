// Testing, listing, making, deleting and copying files and directory trees.
#include "common/foundation/DiskOperator.h"
#include "common/foundation/CommonMessage.h"
#include "common/foundation/DiskFile.h"
#include "platform/Utf8.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::u16string U(const std::string& text) {
    return FromUtf8(text);
}

// The names of a directory's children, in order.
std::vector<std::string> Names(const DiskDirectory& directory) {
    std::vector<std::string> names;
    for (const auto& child : directory.children) {
        names.push_back(ToUtf8(child->GetName()));
    }
    return names;
}

// The downcast relies on kind being kDirectory. The reference points into the listing that owns
// the item, so it must not outlive that listing.
const DiskDirectory& AsDirectory(const DiskItem& item) {
    EXPECT_EQ(item.kind, DiskItem::kDirectory);
    return static_cast<const DiskDirectory&>(item);
}

// Sets a file's last write time to a UTC calendar time.
void SetWriteTime(const std::string& path, int year, int month, int day, int hour, int minute, int second) {
    // The tm fields count years from 1900 and months from 0, so March 2007 is stored as 107 and 2.
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // timegm reads the fields as UTC, so the result does not depend on the machine's time zone.
    // The two entries are the access time and the write time, in that order.
    const struct timespec times[2] = {{::timegm(&t), 0}, {::timegm(&t), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// Runs a test body in a folder, giving the old current directory back afterwards.
class CurrentDirectory {
public:
    // The old path is saved in the initializer list, before the body moves to the new one; the
    // other way round it would be lost.
    explicit CurrentDirectory(const fs::path& path) : old_(fs::current_path()) { fs::current_path(path); }
    // Runs at the end of the scope even when a failed ASSERT returns early, so later tests do not
    // inherit the folder.
    ~CurrentDirectory() { fs::current_path(old_); }

private:
    fs::path old_;
};

} // namespace

TEST(DiskOperator, TellsDirectoriesFromFiles) {
    TempDir dir;
    fs::create_directory(dir / "folder");
    TempDir::WriteFile(dir / "file.txt", "x");
    fs::create_directory_symlink(dir / "folder", dir / "link");
    const std::string root = dir.Path().string();
    // Either slash separates levels, and a link to a folder counts as a folder. A trailing
    // separator asks for a directory, so "file.txt/" is neither kind. Wildcards are not expanded:
    // "fold?r" would match the folder and still gives false twice.
    struct {
        std::string path;
        bool isDirectory, isFile;
    } const cases[] = {
        {root + "/folder", true, false},
        {root + "/folder/", true, false},
        {root + "\\folder\\", true, false},
        {root + "/link", true, false},
        {root + "/file.txt", false, true},
        {root + "/file.txt/", false, false},
        {root + "/missing", false, false},
        {root + "/*", false, false},
        {root + "/fold?r", false, false},
        {"", false, false},
        {"/", true, false},
    };
    DiskOperator disk;
    for (const auto& c : cases) {
        EXPECT_EQ(disk.IsDirectory(U(c.path)), c.isDirectory) << c.path;
        EXPECT_EQ(disk.IsFile(U(c.path)), c.isFile) << c.path;
    }
}

TEST(DiskOperator, MakesEveryLevelWithoutChangingTheCurrentDirectory) {
    TempDir dir;
    const fs::path before = fs::current_path();
    DiskOperator disk;
    // The value -1 is a marker: finding it unchanged later shows that a successful call leaves the
    // code alone.
    int code = -1;
    std::u16string message;
    // Mixes both separators and ends in one, with none of the three levels there yet.
    EXPECT_TRUE(disk.MakeDirectory(U(dir / "a") + u"\\b/c\\", &code, &message));
    EXPECT_TRUE(fs::is_directory(dir / "a/b/c"));
    // A directory that exists already counts as success.
    EXPECT_TRUE(disk.MakeDirectory(U(dir / "a/b")));
    EXPECT_EQ(fs::current_path(), before);
    EXPECT_EQ(code, -1) << "nothing reported on success";

    {
        CurrentDirectory in(dir.Path());
        EXPECT_TRUE(disk.MakeDirectory(u"replay\\2024"));
        EXPECT_TRUE(fs::is_directory(dir / "replay/2024"));
        EXPECT_EQ(fs::current_path(), dir.Path());
    }

    // Each name holds one forbidden character. In the second it sits below a valid first level, so
    // the whole path is examined and not just its start.
    for (const char16_t* bad : {u"a,b", u"x\\semi;colon", u"c:\\dir", u"q\"uote", u"p|ipe", u"l<t", u"g>t"}) {
        code = -1;
        message.clear();
        EXPECT_FALSE(disk.MakeDirectory(U(dir.Path().string() + "/") + bad, &code, &message)) << ToUtf8(bad);
        // The list in the message also names both slashes and the wildcards, although slashes are
        // accepted as separators and wildcards are refused silently.
        EXPECT_EQ(message, GetCommonMessage(139) + u"\n\t\\/:,;*?\"<>|");
    }
    message.clear();
    EXPECT_FALSE(disk.MakeDirectory(U(dir / "w*"), &code, &message));
    EXPECT_TRUE(message.empty()) << "a wildcard is refused without a message";

    // A file stands where a directory level is needed, so the system's own error code and text
    // come through instead of a common message.
    TempDir::WriteFile(dir / "plain", "x");
    EXPECT_FALSE(disk.MakeDirectory(U(dir / "plain/sub"), &code, &message));
    EXPECT_EQ(code, ENOTDIR);
    EXPECT_EQ(message, U(std::strerror(ENOTDIR)));
}

TEST(DiskOperator, ListsATreeWithNamesTimesAndSizes) {
    TempDir dir;
    const std::string root = dir.Path().string();
    // The folder is called sub.txt so that a file pattern can match a directory as well.
    fs::create_directories(dir / "word/sub.txt");
    TempDir::WriteFile(dir / "word/b.txt", "12345");
    TempDir::WriteFile(dir / "word/A.TXT", "");
    TempDir::WriteFile(dir / "word/c.csv", "x");
    TempDir::WriteFile(dir / "word/sub.txt/deep.csv", "abc");
    TempDir::WriteFile(dir / "word/sub.txt/noext", "");
    SetWriteTime(dir / "word/b.txt", 2007, 3, 15, 9, 30, 5);

    DiskOperator disk;
    DiskDirectory all;
    EXPECT_NE(disk.GetTree(U(root) + u"\\word", all, u"*.*"), -1);
    // GetTree puts the named directory itself into the result as its single child; the entries
    // hang below that.
    ASSERT_EQ(all.children.size(), 1u);
    const DiskDirectory& word = AsDirectory(*all.children[0]);
    // Names keep the path as the caller spelled it. Here the entries are joined with a backslash;
    // the listing of "/word/" below joins them with a slash and does not double the trailing one.
    EXPECT_EQ(ToUtf8(word.GetName()), root + "\\word");
    EXPECT_EQ(Names(word), (std::vector<std::string>{root + "\\word\\A.TXT", root + "\\word\\b.txt",
                                                     root + "\\word\\c.csv", root + "\\word\\sub.txt"}));
    const DiskItem& b = *word.children[1];
    EXPECT_EQ(b.kind, DiskItem::kFile);
    EXPECT_EQ(b.size, 5u);
    // The time was set as UTC and is expected back unchanged, so listed times are UTC too.
    EXPECT_EQ(b.lastWriteTime, DateTime(2007, 3, 15, 9, 30, 5));
    // The access and creation times depend on when the test runs, so the check is only that they
    // were filled in.
    EXPECT_NE(b.lastAccessTime.year, 0);
    EXPECT_NE(b.creationTime.year, 0);
    EXPECT_EQ(
        Names(AsDirectory(*word.children[3])),
        (std::vector<std::string>{root + "\\word\\sub.txt\\deep.csv", root + "\\word\\sub.txt\\noext"}));

    // The pattern filters the top level only, ignoring case; below a match everything is listed.
    DiskDirectory texts;
    disk.GetTree(U(root + "/word/"), texts, u"*.txt");
    const DiskDirectory& top = AsDirectory(*texts.children[0]);
    EXPECT_EQ(Names(top),
              (std::vector<std::string>{root + "/word/A.TXT", root + "/word/b.txt", root + "/word/sub.txt"}));
    // Neither deep.csv nor noext matches *.txt, yet both are listed because their folder matched.
    EXPECT_EQ(AsDirectory(*top.children[2]).children.size(), 2u);

    DiskDirectory one;
    // The question mark stands for one character, so c.csv matches. The folder sub.txt does not,
    // and its deep.csv is never reached.
    disk.GetTree(U(root + "/word"), one, u"?.csv");
    EXPECT_EQ(Names(AsDirectory(*one.children[0])), (std::vector<std::string>{root + "/word/c.csv"}));

    DiskDirectory file;
    // A path to a file is accepted too, and the file itself becomes the single child.
    EXPECT_NE(disk.GetTree(U(root + "/word/b.txt"), file, u"*.*"), -1);
    EXPECT_EQ(Names(file), (std::vector<std::string>{root + "/word/b.txt"}));
    EXPECT_EQ(file.children[0]->kind, DiskItem::kFile);

    DiskDirectory missing;
    EXPECT_EQ(disk.GetTree(U(root + "/nothing"), missing, u"*.*"), -1);
    EXPECT_TRUE(missing.children.empty());
}

TEST(DiskOperator, WalkingNeverFollowsALinkToAFolder) {
    TempDir dir;
    fs::create_directories(dir / "outside");
    TempDir::WriteFile(dir / "outside/precious", "keep");
    fs::create_directories(dir / "tree/sub");
    TempDir::WriteFile(dir / "tree/sub/f", "1");
    TempDir::WriteFile(dir / "target.txt", "linked");
    fs::create_directory_symlink(dir / "outside", dir / "tree/link");
    // This link leads back to the tree that holds it, so a walk that followed it would not end.
    fs::create_directory_symlink(dir / "tree", dir / "tree/sub/loop");
    fs::create_symlink(dir / "target.txt", dir / "tree/file-link.txt");

    DiskOperator disk;
    DiskDirectory listing;
    // The pattern *.* also takes names without a dot, such as "sub".
    disk.GetTree(U(dir / "tree"), listing, u"*.*");
    const DiskDirectory& tree = AsDirectory(*listing.children[0]);
    // The link to a folder is left out of the listing altogether, not shown as an empty directory.
    EXPECT_EQ(Names(tree), (std::vector<std::string>{dir / "tree/file-link.txt", dir / "tree/sub"}));
    EXPECT_EQ(tree.children[0]->size, 6u) << "a link to a file is listed as the file";
    EXPECT_EQ(Names(AsDirectory(*tree.children[1])), (std::vector<std::string>{dir / "tree/sub/f"}));

    int code = 0;
    std::u16string message;
    ASSERT_TRUE(disk.CopyDirectory(U(dir / "tree"), U(dir / "copy"), &code, &message)) << ToUtf8(message);
    EXPECT_EQ(TempDir::ReadFile(dir / "copy/sub/f"), "1");
    EXPECT_EQ(TempDir::ReadFile(dir / "copy/file-link.txt"), "linked");
    // symlink_status looks at the entry itself, so even a link whose target is gone would count as
    // existing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "copy/link")));

    // The tree can only disappear if its links go too, although listings leave the folder links
    // out. Deleting must therefore remove links that GetTree does not show, without touching their
    // targets.
    ASSERT_TRUE(disk.DeleteDirectory(U(dir / "tree"), &code, &message)) << ToUtf8(message);
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "tree")));
    EXPECT_EQ(TempDir::ReadFile(dir / "outside/precious"), "keep");
    EXPECT_EQ(TempDir::ReadFile(dir / "target.txt"), "linked");

    // A link named as the directory to delete is removed itself.
    fs::create_directory_symlink(dir / "outside", dir / "alias");
    EXPECT_TRUE(disk.DeleteDirectory(U(dir / "alias")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "alias")));
    EXPECT_EQ(TempDir::ReadFile(dir / "outside/precious"), "keep");
}

// Listing one level at a time gives each level of the tree: the same entries in the same order,
// with their information, by the same rules for links; a directory comes without its entries.
TEST(DiskOperator, OneLevelIsTheTreesLevel) {
    TempDir dir;
    fs::create_directories(dir / "tree/Sub/deeper");
    TempDir::WriteFile(dir / "tree/b.qp", "12345");
    TempDir::WriteFile(dir / "tree/A.txt", "");
    TempDir::WriteFile(dir / "tree/Sub/c.qp", "abc");
    TempDir::WriteFile(dir / "tree/Sub/deeper/d.QP", "d");
    TempDir::WriteFile(dir / "target.txt", "linked");
    SetWriteTime(dir / "tree/b.qp", 2007, 3, 15, 9, 30, 5);
    fs::create_directory_symlink(dir.Path(), dir / "tree/Sub/loop");
    fs::create_symlink(dir / "target.txt", dir / "tree/link.qp");
    fs::create_symlink(dir / "nowhere", dir / "tree/dangling.qp");

    DiskOperator disk;
    DiskDirectory listing;
    ASSERT_EQ(disk.GetTree(U(dir / "tree"), listing, u"*.*"), 1);
    // Every directory of the tree, listed alone, as the tree lists it.
    std::vector<const DiskDirectory*> pending = {&AsDirectory(*listing.children[0])};
    int levels = 0;
    // A work list replaces recursion. Its pointers stay valid because listing owns the items and
    // is not changed during the loop.
    while (!pending.empty()) {
        const DiskDirectory& inTree = *pending.back();
        pending.pop_back();
        ++levels;
        DiskDirectory alone(inTree.GetName());
        // GetLevel puts the entries straight into the given directory, unlike GetTree, which adds
        // the named directory as a child first.
        ASSERT_EQ(disk.GetLevel(inTree.GetName(), alone, u"*.*"), 1) << ToUtf8(inTree.GetName());
        EXPECT_EQ(Names(alone), Names(inTree));
        // Stops here on unequal counts, since the loop below uses one index for both lists.
        ASSERT_EQ(alone.children.size(), inTree.children.size());
        for (std::size_t i = 0; i < alone.children.size(); ++i) {
            const DiskItem& a = *alone.children[i];
            const DiskItem& t = *inTree.children[i];
            EXPECT_EQ(a.kind, t.kind) << ToUtf8(a.GetName());
            EXPECT_EQ(a.size, t.size) << ToUtf8(a.GetName());
            EXPECT_EQ(a.lastWriteTime, t.lastWriteTime) << ToUtf8(a.GetName());
            if (t.kind == DiskItem::kDirectory) {
                EXPECT_TRUE(AsDirectory(a).children.empty());
                // The descent goes on with the tree's item: the one in alone has no entries and is
                // destroyed at the end of this pass.
                pending.push_back(&AsDirectory(t));
            }
        }
    }
    // The three are tree, Sub and deeper. Following the loop link would raise the count, and
    // missing a level would lower it.
    EXPECT_EQ(levels, 3);

    // The pattern, as for the tree's top level.
    DiskDirectory qp;
    disk.GetLevel(U(dir / "tree"), qp, u"*.QP");
    // dangling.qp matches the pattern as well but is not listed, because its target does not
    // exist.
    EXPECT_EQ(Names(qp), (std::vector<std::string>{dir / "tree/b.qp", dir / "tree/link.qp"}));
    EXPECT_EQ(qp.children[1]->size, 6u) << "a link to a file is listed as the file";

    // Nothing for a path that is no directory.
    for (const std::string& path : {dir / "missing", dir / "tree/b.qp"}) {
        DiskDirectory none;
        // A plain file gives -1 here, whereas GetTree accepts one.
        EXPECT_EQ(disk.GetLevel(U(path), none, u"*.*"), -1) << path;
        EXPECT_TRUE(none.children.empty());
    }
}

// Names that are not valid UTF-8: GetLevel cannot find them; GetLevelOfEveryName lists them with
// U+FFFD in their names and their true paths, and walks into such a folder through its item.
TEST(DiskOperator, NamesThatAreNotUtf8AreListedOnlyWhenAskedFor) {
    TempDir dir;
    TempDir::WriteFile(dir / "plain.qp", "1");
    // The byte 0xFF cannot occur in UTF-8, so this name has no exact UTF-16 form.
    TempDir::WriteFile(dir / "bad\xFF.qp", "22");
    fs::create_directories(dir / "folder\xFE");
    TempDir::WriteFile(dir / "folder\xFE/inner.qp", "333");

    DiskOperator disk;
    DiskDirectory level;
    // The call succeeds although two entries are left out, so the result does not tell a caller
    // that names were skipped.
    ASSERT_EQ(disk.GetLevel(U(dir.Path()), level, u"*.*"), 1);
    EXPECT_EQ(Names(level), std::vector<std::string>{dir / "plain.qp"});

    DiskDirectory every;
    // The directory is passed as an item and not as a name, because a name containing U+FFFD
    // cannot be turned back into the real path.
    ASSERT_EQ(disk.GetLevelOfEveryName(DiskDirectory(U(dir.Path())), every, u"*.*"), 1);
    // Folders and files are sorted together by name, so the folder stands between the two files.
    ASSERT_EQ(Names(every),
              (std::vector<std::string>{dir / "bad\uFFFD.qp", dir / "folder\uFFFD", dir / "plain.qp"}));
    const DiskItem& bad = *every.children[0];
    EXPECT_EQ(bad.GetSystemPath(), dir / "bad\xFF.qp");
    EXPECT_FALSE(bad.IsNameExact());
    EXPECT_EQ(bad.kind, DiskItem::kFile);
    EXPECT_EQ(bad.size, 2u);
    EXPECT_EQ(every.children[2]->GetSystemPath(), dir / "plain.qp");
    EXPECT_TRUE(every.children[2]->IsNameExact());

    // Into the folder whose name is not UTF-8, by its item.
    const DiskItem& folder = *every.children[1];
    EXPECT_EQ(folder.kind, DiskItem::kDirectory);
    EXPECT_FALSE(folder.IsNameExact());
    DiskDirectory inner;
    ASSERT_EQ(disk.GetLevelOfEveryName(folder, inner, u"*.qp"), 1);
    ASSERT_EQ(Names(inner), std::vector<std::string>{dir / "folder\uFFFD/inner.qp"});
    EXPECT_EQ(inner.children[0]->GetSystemPath(), dir / "folder\xFE/inner.qp");
    // The name inner.qp is plain by itself; the flag covers the whole path, and the parent folder
    // makes it inexact.
    EXPECT_FALSE(inner.children[0]->IsNameExact());
    EXPECT_EQ(inner.children[0]->size, 3u);
}

TEST(DiskOperator, DeletesAndCopiesTrees) {
    TempDir dir;
    fs::create_directories(dir / "src/a/b");
    TempDir::WriteFile(dir / "src/top", "t");
    TempDir::WriteFile(dir / "src/a/b/leaf", "leaf");
    ::chmod((dir / "src/top").c_str(), 0640);
    SetWriteTime(dir / "src/top", 2010, 1, 2, 3, 4, 5);

    DiskOperator disk;
    int code = 0;
    std::u16string message;
    ASSERT_TRUE(disk.CopyDirectory(U(dir / "src"), U(dir / "dst"), &code, &message)) << ToUtf8(message);
    EXPECT_EQ(TempDir::ReadFile(dir / "dst/a/b/leaf"), "leaf");
    struct stat st {};
    ASSERT_EQ(::stat((dir / "dst/top").c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions, which the copy must take over
    // from the source.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    DiskDirectory copied;
    // Listing the single file is a short way to read its write time as a DateTime.
    disk.GetTree(U(dir / "dst/top"), copied, u"*.*");
    EXPECT_EQ(copied.children[0]->lastWriteTime, DateTime(2010, 1, 2, 3, 4, 5));

    // Copying onto existing files refuses to overwrite them, with the system's message.
    TempDir::WriteFile(dir / "dst/a/b/leaf", "changed");
    EXPECT_FALSE(disk.CopyDirectory(U(dir / "src"), U(dir / "dst"), &code, &message));
    EXPECT_EQ(code, EEXIST);
    EXPECT_EQ(message, U(std::strerror(EEXIST)));
    EXPECT_EQ(TempDir::ReadFile(dir / "dst/a/b/leaf"), "changed");

    // A missing path and a plain file are refused alike, with the path followed by common message
    // 140.
    struct {
        std::string path;
        std::u16string message;
    } const missing[] = {
        {dir / "nothing", U(dir / "nothing") + GetCommonMessage(140)},
        {dir / "src/top", U(dir / "src/top") + GetCommonMessage(140)},
    };
    for (const auto& m : missing) {
        // Cleared before each call, so that text left by an earlier failure cannot pass for a new
        // message.
        message.clear();
        EXPECT_FALSE(disk.DeleteDirectory(U(m.path), &code, &message));
        EXPECT_EQ(message, m.message);
        message.clear();
        EXPECT_FALSE(disk.CopyDirectory(U(m.path), U(dir / "elsewhere"), &code, &message));
        EXPECT_EQ(message, m.message);
    }
    // The pattern "sr?" would match src. The check at the end that its leaf still exists shows
    // that nothing was expanded and deleted.
    EXPECT_FALSE(disk.DeleteDirectory(U(dir / "sr?")));
    EXPECT_FALSE(disk.CopyDirectory(U(dir / "src"), U(dir / "d*")));

    {
        // Covers a relative path, which is taken from the current directory.
        CurrentDirectory in(dir.Path());
        EXPECT_TRUE(disk.DeleteDirectory(u"dst"));
    }
    EXPECT_FALSE(fs::exists(dir / "dst"));
    EXPECT_TRUE(fs::exists(dir / "src/a/b/leaf"));
}

TEST(DiskOperator, CopyTreeRefusesAnEntryFromOutsideTheSourceRoot) {
    TempDir dir;
    DiskDirectory listing;
    // The listing is built by hand with a path under "other", which does not lie below the source
    // root "src" and so has no matching place under dst.
    listing.children.push_back(std::make_unique<DiskFile>(U(dir / "other/file")));
    DiskOperator disk;
    int code = -1;
    std::u16string message;
    EXPECT_FALSE(disk.CopyTree(U(dir / "src"), U(dir / "dst"), listing, &code, &message));
    // The code started at -1, so 0 was set by the call: the refusal is the operator's own and not
    // a system error.
    EXPECT_EQ(code, 0);
    EXPECT_EQ(message, GetCommonMessage(141));
    EXPECT_FALSE(fs::exists(dir / "dst"));
}
