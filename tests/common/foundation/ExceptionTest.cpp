// The exception family: texts of the general kinds, copies outliving their source.
#include "common/foundation/exec_error.h"
#include "common/foundation/file_error.h"
#include "common/foundation/memory_error.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(Exceptions, GeneralKindsCarryTheirTexts) {
    EXPECT_EQ(std::u16string(exec_error().what()), u"Exec Error.");
    EXPECT_EQ(std::u16string(file_error().what()), u"File Error.");
    EXPECT_EQ(std::u16string(memory_error().what()), u"Memory Error.");
    EXPECT_EQ(std::u16string(exec_error(u"失敗[x]").what()), u"失敗[x]");
}

TEST(Exceptions, CaughtAsTheBaseKeepsTheText) {
    try {
        throw file_error(u"word.txt がありません。");
    } catch (const myexception& e) {
        EXPECT_EQ(std::u16string(e.what()), u"word.txt がありません。");
    }
}

TEST(Exceptions, CopyOutlivesTheOriginal) {
    auto original = std::make_unique<exec_error>(u"composed text");
    const exec_error copy(*original);
    original.reset();
    EXPECT_EQ(std::u16string(copy.what()), u"composed text");
}

} // namespace
