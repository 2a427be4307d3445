#include "platform/services/Settings.h"

#include <gtest/gtest.h>
#include <ostream>

namespace tl::test
{
namespace
{

template <class T>
concept Streamable = requires(std::ostream& out, const T& value)
{
    out << value;
};

// A secret that could be streamed could reach a log line through Log::Info(secret).
static_assert(!Streamable<Secret>);
static_assert(Streamable<std::string>);

TEST(SecretTest, HoldsItsValueForTheServiceOnly)
{
    const Secret none;
    EXPECT_FALSE(none.IsSet());
    const Secret key(std::string(20, 'K'));
    EXPECT_TRUE(key.IsSet());
    EXPECT_EQ(key.Length(), 20u);
    EXPECT_EQ(key.Reveal(), std::string(20, 'K'));
}

} // namespace
} // namespace tl::test
