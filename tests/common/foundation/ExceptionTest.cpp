// The exception family: a copy outlives its source.
#include "common/foundation/exec_error.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(Exceptions, CopyOutlivesTheOriginal) {
    auto original = std::make_unique<exec_error>(u"composed text");
    const exec_error copy(*original);
    original.reset();
    EXPECT_EQ(std::u16string(copy.what()), u"composed text");
}

} // namespace
