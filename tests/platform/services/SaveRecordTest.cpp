/*
 * Checks that a save record ties each field to the type it was last set with, and that equality
 * looks at names, types and values but not at the order of setting.
 */
#include "platform/services/SaveRecord.h"

#include <gtest/gtest.h>

namespace tl::test
{
namespace
{

TEST(SaveRecordTest, FieldsKeepTheTypeTheyWereSetWith)
{
    SaveRecord record;
    record.SetInt("InteractionNumber", 3).SetBool("InteractionStatus", true).SetString("s", "text");
    EXPECT_EQ(record.GetInt("InteractionNumber"), 3);
    EXPECT_EQ(record.GetBool("InteractionStatus"), true);
    // Reading with another type gives no value: the int 3 is converted neither to true nor to 3.0.
    EXPECT_FALSE(record.GetBool("InteractionNumber").has_value());
    EXPECT_FALSE(record.GetFloat("InteractionNumber").has_value());
    EXPECT_FALSE(record.GetInt("absent").has_value());

    // Setting an existing name replaces its value and type in place, so the record still has three
    // fields.
    record.SetFloat("InteractionNumber", 1.5f);
    EXPECT_FALSE(record.GetInt("InteractionNumber").has_value());
    EXPECT_EQ(record.GetFloat("InteractionNumber"), 1.5f);
    EXPECT_EQ(record.GetFields().size(), 3u);

    EXPECT_TRUE(record.Remove("s"));
    EXPECT_FALSE(record.Remove("s"));
    EXPECT_FALSE(record.Has("s"));
}

TEST(SaveRecordTest, RecordsCompareByFieldsTypesAndValues)
{
    EXPECT_EQ(SaveRecord().SetInt("a", 1).SetBool("b", true), SaveRecord().SetBool("b", true).SetInt("a", 1));
    EXPECT_NE(SaveRecord().SetInt("a", 1), SaveRecord().SetFloat("a", 1.0f));
    EXPECT_NE(SaveRecord().SetInt("a", 1), SaveRecord().SetInt("a", 2));
}

} // namespace
} // namespace tl::test
