/*
 * Tests ParseData and WriteData on text and values alone, without content files. Refused input
 * must say where it went wrong, either by line and column or by JSON pointer, and accepted values
 * must survive being written and parsed again.
 */
#include "platform/data/DataValue.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace tl::test
{
namespace
{

TEST(DataValue, SyntaxErrorsGiveTheLineAndColumn)
{
    struct Case
    {
        const char* text;
        int line;
        int column;
    };
    // Lines and columns count from 1. In the first case the closing brace after the stray comma is
    // the ninth character, hence column 9; empty text fails at 1, 1.
    const Case cases[] = {
        {"{\"a\": 1,}", 1, 9}, {"{\n  \"a\": [1, 2\n}", 3, 1}, {"", 1, 1},
        {"[1]\n  x", 2, 3},    {"{\"a\": tru}", 1, 10}, // where the literal breaks off
    };
    for (const Case& c : cases)
    {
        DataParseResult parsed = ParseData(c.text);
        ASSERT_FALSE(parsed.Ok()) << c.text;
        EXPECT_EQ(parsed.line, c.line) << c.text << ": " << parsed.error;
        EXPECT_EQ(parsed.column, c.column) << c.text << ": " << parsed.error;
        EXPECT_TRUE(parsed.pointer.empty());
    }
}

TEST(DataValue, DuplicateKeysAndDeepNestingAreRefusedWhereTheyOccur)
{
    DataParseResult duplicate =
        ParseData(R"({"objects": [{"id": "a"}, {"id": "b", "name": "x", "id": "c"}]})");
    ASSERT_FALSE(duplicate.Ok());
    EXPECT_EQ(duplicate.error, "duplicate key \"id\"");
    EXPECT_EQ(duplicate.pointer, "/objects/1/id");
    // A duplicate key is located by pointer and leaves the line at 0, the reverse of a syntax
    // error, which has a position and an empty pointer.
    EXPECT_EQ(duplicate.line, 0);

    // One bracket more than the limit must fail, and exactly the limit must pass further down,
    // which fixes the limit as inclusive.
    std::string deep(g_MaxDataDepth + 1, '[');
    deep += std::string(g_MaxDataDepth + 1, ']');
    DataParseResult tooDeep = ParseData(deep);
    ASSERT_FALSE(tooDeep.Ok());
    EXPECT_EQ(tooDeep.error, "nesting deeper than " + std::to_string(g_MaxDataDepth) + " levels");

    std::string deepest(g_MaxDataDepth, '[');
    deepest += std::string(g_MaxDataDepth, ']');
    EXPECT_TRUE(ParseData(deepest).Ok());
}

TEST(DataValue, WrittenTextParsesToTheSameValue)
{
    DataValue value = DataValue::MakeObject();
    // "z" goes in before "a" so that a writer or parser that sorted its keys would be caught
    // below.
    value.Set("z", std::numeric_limits<int64_t>::max());
    value.Set("a", -0.1);
    value.Set("text", "tab\t\"quote\" \xE2\x82\xAC");
    DataValue list = DataValue::MakeList();
    list.Append(nullptr);
    list.Append(true);
    list.Append(DataValue::MakeObject());
    value.Set("list", list);
    for (int indent : {-1, 0, 2})
    {
        DataParseResult parsed = ParseData(WriteData(value, indent));
        ASSERT_TRUE(parsed.Ok()) << parsed.error;
        EXPECT_EQ(parsed.value, value);
        EXPECT_EQ(parsed.value.Members()[0].first, "z") << "members keep their order";
    }
    // This is 2^64 - 1, above the largest int64 of 9223372036854775807.
    EXPECT_TRUE(ParseData("18446744073709551615").value.GetKind() == DataValue::Kind::Number)
        << "a whole number beyond int64 is kept as a number";
}

} // namespace
} // namespace tl::test
