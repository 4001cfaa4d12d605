/*
 * Checks by shared storage, not just by equal content, that a pool hands out one copy per text,
 * with or without an optional around it.
 */
#include "core/text_pool.h"

#include <gtest/gtest.h>

using namespace quorvale;

namespace {

// Texts read row by row are separate copies; the pool makes equal ones one stored text.
TEST(TextPool, EqualTextsShareOneCopyAndOthersStayApart)
{
    TextPool pool;
    // Each fromUtf8 call allocates its own storage, so sharing can only come from the pool.
    const QString first = pool.share(QString::fromUtf8("Blue Note"));
    const QString again = pool.share(QString::fromUtf8("Blue Note"));
    const QString other = pool.share(QString::fromUtf8("Blue Notes"));
    EXPECT_EQ(again, first);
    EXPECT_TRUE(again.isSharedWith(first));
    EXPECT_EQ(other, QStringLiteral("Blue Notes"));
    EXPECT_FALSE(other.isSharedWith(first));

    // An absent value stays absent and does not turn into an empty text.
    const std::optional<QString> none = pool.share(std::optional<QString>());
    EXPECT_FALSE(none.has_value());
    const std::optional<QString> some = pool.share(std::optional<QString>(QString::fromUtf8("Blue Note")));
    ASSERT_TRUE(some.has_value());
    EXPECT_TRUE(some->isSharedWith(first));
    EXPECT_TRUE(pool.share(QString()).isEmpty());
}

} // namespace
