// Value conversion and the JSON form of change entries.
#include "data/sync/remote_change.h"
#include "data/sync/sql_value.h"
#include "sync_test_support.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace quorvale;
using Json = nlohmann::ordered_json;

TEST(SqlValueTest, EqualityByKind)
{
    struct Case {
        QVariant a, b;
        bool equal;
    };
    // Values fall into NULL, numbers, text and bytes, and different kinds are never equal. Numbers
    // compare by value whatever their type, so 1, 1.0 and true match. Only an invalid QVariant is
    // NULL: a null QString is still text and a null QByteArray still bytes.
    const QList<Case> cases = {
        {QVariant(), QVariant(), true},
        {QVariant(), QVariant(QString()), false},
        {QVariant(qint64(0)), QVariant(), false},
        {QVariant(1), QVariant(1.0), true},
        {QVariant(qint64(1)), QVariant(true), true},
        {QVariant(2), QVariant(2.5), false},
        {QVariant(QStringLiteral("1")), QVariant(1), false},
        {QVariant(QStringLiteral("a")), QVariant(QStringLiteral("a")), true},
        {QVariant(QByteArray("\x01\x02", 2)), QVariant(QByteArray("\x01\x02", 2)), true},
        {QVariant(QByteArray("\x01\x02", 2)), QVariant(QByteArray("\x01", 1)), false},
        {QVariant(QByteArray("ab")), QVariant(QStringLiteral("ab")), false},
        {QVariant(QByteArray()), QVariant(), false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(sqlValueEquals(c.a, c.b), c.equal) << c.a.toString().toStdString() << " vs " << c.b.toString().toStdString();
        // Asks again with the sides swapped, so a rule that checks the type of only one side is
        // noticed.
        EXPECT_EQ(sqlValueEquals(c.b, c.a), c.equal);
    }
}

TEST(SqlValueTest, ConversionAndJsonForms)
{
    EXPECT_EQ(toSqlValue(true), QVariant(qint64(1)));
    EXPECT_EQ(toSqlValue(false), QVariant(qint64(0)));
    // Dates are stored as milliseconds since the epoch, so 1234 comes back as the plain integer
    // 1234.
    EXPECT_EQ(toSqlValue(QDateTime::fromMSecsSinceEpoch(1234, Qt::UTC)), QVariant(qint64(1234)));
    EXPECT_EQ(toSqlValue(QStringLiteral("x")), QVariant(QStringLiteral("x")));

    struct Case {
        QVariant value;
        std::string json;
    };
    // JSON has no type for bytes, so they are wrapped in an object with the single key $b holding
    // base64; the bytes 01 02 become AQI=. Empty bytes keep the wrapper and so stay distinct from
    // null. Text is written as UTF-8 with only the quotes escaped.
    const QList<Case> cases = {
        {QVariant(), "null"},
        {QVariant(qint64(-7)), "-7"},
        {QVariant(2.5), "2.5"},
        {QVariant(true), "1"},
        {QVariant(QStringLiteral("Café \"live\"")), "\"Café \\\"live\\\"\""},
        {QVariant(QByteArray("\x01\x02", 2)), "{\"$b\":\"AQI=\"}"},
        {QVariant(QByteArray()), "{\"$b\":\"\"}"},
    };
    for (const Case &c : cases) {
        const Json encoded = encodeSqlValue(c.value);
        EXPECT_EQ(encoded.dump(), c.json);
        // The round trip keeps the value, not the C++ type: true is written as 1 and read back as
        // an integer, which counts as equal.
        EXPECT_TRUE(sqlValueEquals(decodeSqlValue(encoded), c.value)) << c.json;
    }
    const QVariant bytes = decodeSqlValue(Json::parse(R"({"$b":"AQI="})"));
    EXPECT_EQ(bytes.typeId(), QMetaType::QByteArray);
    EXPECT_EQ(bytes.toByteArray(), QByteArray("\x01\x02", 2));
    // Any array, or a $b that is not a string, has no SQL value and throws. RemoteChange::fromJson
    // deals with such values field by field instead of failing the whole entry.
    EXPECT_THROW(decodeSqlValue(Json::parse("[1]")), Json::type_error);
    EXPECT_THROW(decodeSqlValue(Json::parse(R"({"$b":5})")), Json::type_error);
    // The text keeps its JSON quotes, the same form in which conflict records hold their values.
    EXPECT_EQ(sqlValueJsonText(QStringLiteral("x")), QStringLiteral("\"x\""));
}

TEST(RemoteChangeTest, ReadsAndWritesTheEntryForm)
{
    const Json entry = Json::parse(R"({"seq":7.9,"entity":"images","row":"i1",
        "fields":{"hash":"ab","width":640,"data":{"$b":"AQI="},"notes":null},
        "hlc":"000000000001000-00000-aaaa","seen":{"bbbb":3}})");
    const RemoteChange change = RemoteChange::fromJson(QStringLiteral("aaaa"), entry);
    EXPECT_EQ(change.device, QStringLiteral("aaaa"));
    // A fractional sequence number is accepted and cut, 7.9 to 7, and toJson() then writes 7. This
    // is the one place where the written entry differs from what was read.
    EXPECT_EQ(change.seq, 7);
    EXPECT_EQ(change.entity, QStringLiteral("images"));
    EXPECT_EQ(change.row, QStringLiteral("i1"));
    // Fields keep the order of the entry, which is why they can be checked by index and why the
    // dump below can be compared as text. That relies on ordered_json; plain nlohmann::json would
    // sort the keys.
    ASSERT_EQ(change.fields.size(), 4);
    EXPECT_EQ(change.fields[0].first, QStringLiteral("hash"));
    EXPECT_EQ(change.fields[1].second, QVariant(qint64(640)));
    EXPECT_EQ(change.fields[2].second.toByteArray(), QByteArray("\x01\x02", 2));
    EXPECT_TRUE(change.fields[3].second.isNull());
    EXPECT_EQ(change.seen, (SeenMap{{QStringLiteral("bbbb"), 3}}));
    EXPECT_EQ(change.toJson().dump(),
              R"({"seq":7,"entity":"images","row":"i1","fields":{"hash":"ab","width":640,"data":{"$b":"AQI="},)"
              R"("notes":null},"hlc":"000000000001000-00000-aaaa","seen":{"bbbb":3}})");

    // A seen that is null and one that is absent both read as an empty map.
    for (const char *seen : {R"(,"seen":null)", ""}) {
        const Json plain = Json::parse(std::string(R"({"seq":1,"entity":"e","row":"r","fields":{},"hlc":"h")") + seen + "}");
        EXPECT_TRUE(RemoteChange::fromJson(QStringLiteral("d"), plain).seen.isEmpty());
    }
}

TEST(RemoteChangeTest, WrongShapesAreTypeErrors)
{
    const std::string good = R"({"seq":1,"entity":"e","row":"r","fields":{},"hlc":"h","seen":{}})";
    // Proves the base entry readable, so each throw below can only come from the one key that was
    // changed.
    EXPECT_NO_THROW(RemoteChange::fromJson(QStringLiteral("d"), Json::parse(good)));
    const QList<std::pair<std::string, Json>> broken = {
        {"seq", "1"}, {"entity", 5}, {"row", nullptr}, {"fields", Json::array()}, {"hlc", 1},
        {"seen", "x"}, {"seen", Json::parse(R"({"a":"1"})")},
    };
    for (const auto &[key, value] : broken) {
        Json entry = Json::parse(good);
        entry[key] = value;
        // A wrong value inside seen, such as the text "1" for a number, fails the entry just as a
        // seen that is no object does.
        EXPECT_THROW(RemoteChange::fromJson(QStringLiteral("d"), entry), Json::type_error) << key;
    }
    // The key seen is left out because an entry may lack it. A missing required key must give
    // type_error too, although nlohmann's own at() throws out_of_range for that, so callers can
    // catch a single type for every malformed entry.
    for (const char *key : {"seq", "entity", "row", "fields", "hlc"}) {
        Json entry = Json::parse(good);
        entry.erase(key);
        EXPECT_THROW(RemoteChange::fromJson(QStringLiteral("d"), entry), Json::type_error) << key;
    }
}

TEST(RemoteChangeTest, ValuesAndNumbersNoColumnHoldsAreKeptForApplyingToRefuse)
{
    // A value that is no SQL value stays as it came, field by field; the entry itself is readable.
    const Json entry = Json::parse(R"({"seq":3,"entity":"editions","row":"e1",
        "fields":{"year":[1,2],"label":{"x":1},"notes":"kept"},"hlc":"h","seen":{"a":1e300,"b":2}})");
    const RemoteChange change = RemoteChange::fromJson(QStringLiteral("d"), entry);
    ASSERT_EQ(change.fields.size(), 3);
    // The ReceivedJson type marks a value that could not be converted. Anything that applies
    // fields has to check for it before binding the value to a column.
    EXPECT_EQ(change.fields[0].second.metaType(), QMetaType::fromType<ReceivedJson>());
    EXPECT_EQ(change.fields[1].second.metaType(), QMetaType::fromType<ReceivedJson>());
    EXPECT_EQ(change.fields[2].second, QVariant(QStringLiteral("kept")));
    // Unconverted values are written back exactly as they came, so reading and writing an entry
    // loses nothing from its fields.
    EXPECT_EQ(change.toJson()["fields"].dump(), R"({"year":[1,2],"label":{"x":1},"notes":"kept"})");
    EXPECT_EQ(change.seen, (SeenMap{{QStringLiteral("b"), 2}})); // a number out of range says nothing

    // Sequence numbers: a fraction is cut off; what no 64-bit integer holds reads as 0, which
    // applying refuses.
    const QList<std::pair<std::string, qint64>> numbers = {
        {"7.9", 7}, {"-2", -2}, {"1e300", 0}, {"-1e300", 0}, {"18446744073709551615", 0}, {"9007199254740993", 9007199254740993},
    };
    // 18446744073709551615 is 2^64 - 1, above the largest signed value, and so reads as 0 rather
    // than wrapping to -1. 9007199254740993 is 2^53 + 1, which a double cannot hold, so integers
    // must not be read by way of a double.
    for (const auto &[text, expected] : numbers) {
        // The number is pasted in as text so that the JSON parser itself decides whether it is
        // signed, unsigned or floating point.
        const Json numbered = Json::parse(R"({"seq":)" + text + R"(,"entity":"e","row":"r","fields":{},"hlc":"h"})");
        EXPECT_EQ(RemoteChange::fromJson(QStringLiteral("d"), numbered).seq, expected) << text;
    }
}
