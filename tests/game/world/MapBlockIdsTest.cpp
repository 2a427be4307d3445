/*
 * Runs the content check on a small folder written for the test: two scenes whose map blocks
 * repeat an id, once across the scenes and once within one. Both errors are read for the object
 * blamed and the earlier owner named, then one scene is rewritten and the same check must pass.
 */
#include "platform/data/ContentCheck.h"
#include "tests/support/ScratchFolder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace tg::test
{
namespace
{

// Returns the object without a trailing comma, so callers join the list themselves. The two ids
// are separate because errors name the object by the first while the duplicate check compares the
// second.
std::string Block(const char* id, const char* uniqueId)
{
    return std::string(R"({"id": ")") + id +
           R"(", "components": [{"type": "BaseMapBlock", "fields": {"m_UniqueId": ")" + uniqueId + R"("}}]})";
}

TEST(MapBlockIds, ADuplicateBlockIdIsReportedNamingBothObjects)
{
    tl::test::ScratchFolder content;
    std::filesystem::create_directories(content / "scenes");
    tl::test::WriteFileBytes(content / "build.json", R"({"scenes": ["A", "B"]})");
    tl::test::WriteFileBytes(content / "scenes/A.json", "{\"objects\": [" + Block("farm", "Farm") + ", " +
                                                            Block("stall", "Stall") + "]}");
    tl::test::WriteFileBytes(content / "scenes/B.json", "{\"objects\": [" + Block("field", "Farm") + ", " +
                                                            Block("shop", "Shop") + ", " +
                                                            Block("shop2", "Shop") + "]}");

    const tl::CheckReport report = tl::CheckContent({content.Path()});
    // Five blocks carry three distinct ids, hence two errors. The assert stops the test here
    // because both entries are indexed below.
    ASSERT_EQ(report.errors.size(), 2u) << tl::ToString(report.errors);
    const std::string across = report.errors[0].ToString();
    EXPECT_EQ(report.errors[0].at.file, "scenes/B.json");
    EXPECT_EQ(report.errors[0].at.object, "\"field\"");
    EXPECT_NE(across.find("\"Farm\" is also the m_UniqueId of object \"farm\" (scenes/A.json"),
              std::string::npos)
        << across;
    const std::string within = report.errors[1].ToString();
    EXPECT_EQ(report.errors[1].at.object, "\"shop2\"");
    EXPECT_NE(within.find("of object \"shop\" (scenes/B.json"), std::string::npos) << within;

    tl::test::WriteFileBytes(content / "scenes/B.json", "{\"objects\": [" + Block("field", "Field") + "]}");
    EXPECT_TRUE(tl::CheckContent({content.Path()}).Ok()) << "ids of their own";
}

} // namespace
} // namespace tg::test
