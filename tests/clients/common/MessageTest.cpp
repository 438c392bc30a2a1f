/*
 * Checks that a message built from a name and a member function pointer calls that member on
 * whichever client is passed to invoke, forwards the arguments and hands back the member's own
 * result.
 */
#include "clients/common/Message.hpp"

#include <gtest/gtest.h>
#include <tuple>
#include <type_traits>

namespace tarno::client
{
namespace
{

struct Counter
{
    MessageResult<void> clear()
    {
        ++clears;
        return {};
    }
    MessageResult<void> fail() { return Result(Result::kError, "failed after ", clears); }
    MessageResult<int> add(int n) { return clears += n; }

    // The order in the tuple fixes the index for std::get: 0 is clear, 1 is fail.
    static auto getMessages()
    {
        return std::make_tuple(makeMessage("clear", &Counter::clear),
                               makeMessage("fail", &Counter::fail));
    }

    int clears = 0;
};

TEST(Message, InvokesTheMemberOnTheGivenClientAndReturnsItsResult)
{
    const auto messages = Counter::getMessages();
    Counter a;
    Counter b;

    const auto& clear = std::get<0>(messages);
    EXPECT_STREQ(clear.name, "clear");
    EXPECT_EQ(clear.invoke(a).status(), Result::kOk);
    clear.invoke(a);
    // The invoke inside the status check counts too, which is why the failure text below ends in
    // 2.
    EXPECT_EQ(a.clears, 2);
    EXPECT_EQ(b.clears, 0);

    const auto failed = std::get<1>(messages).invoke(a);
    EXPECT_EQ(failed.status(), Result::kError);
    EXPECT_EQ(failed.message(), "failed after 2");

    constexpr auto add = makeMessage("add", &Counter::add);
    EXPECT_EQ(add.invoke(b, 5).value(), 5);
    static_assert(std::is_same_v<decltype(add)::ResultType, MessageResult<int>>);
    static_assert(std::tuple_size_v<NoMessages> == 0);
}

} // namespace
} // namespace tarno::client
