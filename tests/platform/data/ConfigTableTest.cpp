#include "platform/data/ConfigTable.h"

#include "tests/platform/data/DataTestTypes.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

namespace tl::test
{
namespace
{

// The first config of a key wins, each later one is reported by the component, the field and the
// key's registered name, and the table keeps its copies when the list changes afterwards.
TEST(ConfigTableTest, TheFirstConfigOfAKeyWinsAndEveryDuplicateIsNamed)
{
    TestWorld w;
    const Crate& owner = w.Add<Crate>("Fruit Stand");
    std::vector<Price> prices{{1, 1.0f, Fruit::PEAR, {}},
                              {2, 1.0f, Fruit::APPLE, {}},
                              {3, 1.0f, Fruit::PEAR, {}},
                              {4, 1.0f, Fruit::PEAR, {}}};
    ConfigTable<Fruit, Price> table;
    EXPECT_FALSE(table.Built());
    table.Build(prices, &Price::fruit, owner, "m_Prices");
    prices.clear();

    EXPECT_TRUE(table.Built());
    EXPECT_EQ(table.Size(), 2u);
    ASSERT_NE(table.Find(Fruit::PEAR), nullptr);
    EXPECT_EQ(table.Find(Fruit::PEAR)->coins, 1);
    EXPECT_EQ(table.Find(Fruit::APPLE)->coins, 2);
    EXPECT_EQ(table.Find(Fruit::PLUM), nullptr);
    EXPECT_EQ(w.LogCount("Crate on Fruit Stand: m_Prices has two configs for PEAR; the first is used",
                         LogLevel::Error),
              2u);
}

TEST(ConfigTableTest, EnumNamesComeFromTheRegistration)
{
    EXPECT_EQ(EnumName(Fruit::PLUM), "PLUM");
    EXPECT_EQ(EnumName(static_cast<Fruit>(99)), "") << "a value that is no constant has no name";
    enum class Unregistered
    {
        ONE,
    };
    EXPECT_EQ(EnumName(Unregistered::ONE), "");
}

} // namespace
} // namespace tl::test
