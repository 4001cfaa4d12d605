// Stored JSON texts come out exactly as a parse and dump would write them, whether they are passed
// through or parsed.
#include "core/compact_json.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace quorvale;

namespace {

std::string dumped(const std::string &text)
{
    return nlohmann::ordered_json::parse(text).dump();
}

} // namespace

TEST(CompactJsonTest, GivesWhatAParseAndDumpGiveForEveryForm)
{
    const std::vector<std::string> texts{
        // already in the dumped form
        R"({})", R"({"title":"Blue Train","year":1958,"deleted":0})", R"({"a":null,"b":true,"c":false,"d":[]})",
        R"({"n":-42,"z":0,"big":999999999999999999})", R"({"cover":{"$b":"AAEC"},"list":[1,[2,{}],"x"]})",
        R"({"t":"quote \" backslash \\ lines \n\r\t\b\f"})", "{\"t\":\"caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x8e\xb5\"}",
        R"({"aaaa0000aaaa0000":12,"bbbb0000bbbb0000":7})",
        // written otherwise by the dump
        R"({ "a": 1 })", "{\"a\":1}\n", R"({"a":1.0})", R"({"a":1.50})", R"({"a":1e3})", R"({"a":-0})",
        R"({"a":12345678901234567890})", R"({"a":"\u0041\u00e9"})", R"({"a":"\/"})", R"({"a":"\u001f"})",
        R"({"a":1,"a":2})", R"({"a":{"b":1,"b":1}})", "{\"a\":\"\x7f\"}",
    };
    for (const std::string &text : texts)
        EXPECT_EQ(compactJson(text), dumped(text)) << text;
}

TEST(CompactJsonTest, RefusesWhatIsNotJson)
{
    for (const std::string text : {"", "{", R"({"a":})", R"({"a":01})", R"({"a":1,})", "{\"a\":\"\xc3\"}", R"({"a":"x)",
                                   "nul", R"({"a":tru})"})
        EXPECT_THROW(compactJson(text), nlohmann::json::exception) << text;
}
