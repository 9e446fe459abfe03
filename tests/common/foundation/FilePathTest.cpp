// Taking paths apart with either separator.
#include "common/foundation/FilePath.h"
#include "platform/Utf8.h"

#include <gtest/gtest.h>

TEST(FilePath, SplitsPaths) {
    struct {
        // The directory keeps its closing separator, so directory plus file name gives back the
        // whole path. The extension is what follows the last dot of the whole path, not of the
        // file name: "a.b\c" expects "b\c" beside the file name "c".
        std::u16string path, fileName, baseName, extension, directory;
    } const cases[] = {
        {u"a.b\\c", u"c", u"c", u"b\\c", u"a.b\\"},
        {u"image\\title.png", u"title.png", u"title", u"png", u"image\\"},
        {u"/home/user/word/word.txt", u"word.txt", u"word", u"txt", u"/home/user/word/"},
        {u"replay\\", u"", u"", u"", u"replay\\"},
        {u"dir/", u"", u"", u"", u"dir/"},
        {u".profile", u".profile", u"", u"profile", u""},
        {u"a\\.hidden", u".hidden", u"", u"hidden", u"a\\"},
        {u"archive.tar.gz", u"archive.tar.gz", u"archive.tar", u"gz", u""},
        {u"noext", u"noext", u"noext", u"", u""},
        {u"mixed\\sub/file.qp", u"file.qp", u"file", u"qp", u"mixed\\sub/"},
        {u"", u"", u"", u"", u""},
    };
    for (const auto& c : cases) {
        const FilePath path(c.path);
        // Puts the path into each failure message of this round, since the four checks below name
        // only the field that differs.
        SCOPED_TRACE(ToUtf8(c.path));
        EXPECT_EQ(path.GetFileName(), c.fileName);
        EXPECT_EQ(path.GetBaseName(), c.baseName);
        EXPECT_EQ(path.GetExtension(), c.extension);
        EXPECT_EQ(path.GetDirectory(), c.directory);
    }
}
