#include "core/bounded_json.h"
#include "core/gzip.h"

#include "support/hostile_input.h"

#include <gtest/gtest.h>

using namespace quorvale;

namespace {

QByteArray nested(qsizetype depth)
{
    return test::deeplyNested(depth);
}

struct RefusedCase {
    const char *name;
    QByteArray bytes;
    const char *message;
    bool nesting;
};

TEST(BoundedJson, RefusesWhatIsNotJsonOrNestedTooDeeplyWithItsOwnMessage)
{
    const RefusedCase cases[] = {
        {"empty", QByteArray(), "change file is not JSON", false},
        {"null byte", QByteArray("\0", 1), "change file is not JSON", false},
        {"trailing text", R"({"a":1} x)", "change file is not JSON", false},
        {"two documents", "[] []", "change file is not JSON", false},
        {"cut short", R"({"a":[1,2)", "change file is not JSON", false},
        {"not UTF-8", "\"\xff\xfe\"", "change file is not JSON", false},
        {"one level too deep", nested(257), "change file is nested more than 256 levels deep", true},
        {"objects too deep", QByteArray(300, '{').replace("{", "{\"a\":"), "change file is nested more than 256 levels deep",
         true},
        // Far past what any recursion over the value would survive: refused while the parser descends.
        {"a million levels", nested(1'000'000), "change file is nested more than 256 levels deep", true},
        {"a million unclosed", QByteArray(1'000'000, '['), "change file is nested more than 256 levels deep", true},
    };
    for (const RefusedCase &c : cases) {
        try {
            BoundedJson::parse(c.bytes, QStringLiteral("change file"));
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const JsonNestingException &error) {
            EXPECT_TRUE(c.nesting) << c.name;
            EXPECT_EQ(error.message(), QLatin1String(c.message)) << c.name;
        } catch (const FormatException &error) {
            EXPECT_FALSE(c.nesting) << c.name;
            EXPECT_EQ(error.message(), QLatin1String(c.message)) << c.name;
        }
        EXPECT_THROW(BoundedJson::parseUnordered(c.bytes, QStringLiteral("x")), FormatException) << c.name;
    }
}

TEST(BoundedJson, ReadsDocumentsUpToTheLimitWithTheirKeyOrder)
{
    EXPECT_EQ(BoundedJson::parse(nested(256), QStringLiteral("x")).dump().size(), 512u);
    EXPECT_EQ(BoundedJson::parse(R"({"z":1,"a":[true,null,"t"]})", QStringLiteral("x")).dump(),
              R"({"z":1,"a":[true,null,"t"]})");
    EXPECT_EQ(BoundedJson::parseUnordered(R"({"z":1,"a":2})", QStringLiteral("x")).dump(), R"({"a":2,"z":1})");
    // Wide documents are not deep: siblings do not add up.
    QByteArray wide = "[";
    for (int i = 0; i < 1000; ++i)
        wide += (i ? "," : "") + nested(100);
    wide += "]";
    EXPECT_EQ(BoundedJson::parse(wide, QStringLiteral("x")).size(), 1000u);
    EXPECT_EQ(BoundedJson::parse(nested(5), QStringLiteral("x"), 5).dump(), "[[[[[]]]]]");
    EXPECT_THROW(BoundedJson::parse(nested(6), QStringLiteral("x"), 5), JsonNestingException);
}

TEST(GzipLimit, StopsInflatingPastTheLimitWithoutTakingTheMemory)
{
    const QByteArray content(1 << 20, 'a');
    const QByteArray packed = Gzip::compress(content);
    EXPECT_EQ(Gzip::decompress(packed, content.size()), content);
    EXPECT_EQ(Gzip::decompress(packed, content.size() + 1), content);
    EXPECT_THROW(Gzip::decompress(packed, content.size() - 1), FormatException);
    EXPECT_THROW(Gzip::decompress(packed, 0), FormatException);
    EXPECT_EQ(Gzip::decompress(Gzip::compress(QByteArray()), 0), QByteArray());

    // A quarter of a megabyte that unpacks to 256 MiB: refused after the limit, with its message.
    const QByteArray bomb = test::gzipOfZeros(qint64(256) << 20);
    ASSERT_LT(bomb.size(), 1 << 20);
    try {
        Gzip::decompress(bomb, qsizetype(64) << 20);
        ADD_FAILURE() << "inflated";
    } catch (const FormatException &error) {
        EXPECT_EQ(error.message(), QStringLiteral("gzip: the content is larger than 67108864 bytes"));
    }
}

} // namespace
