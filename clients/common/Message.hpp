#pragma once

// The descriptor of one client message: the name the host knows it by
// (lower-cased by the binding) and the client member it calls. A client
// lists its messages as a tuple returned by a static member function,
//
//     static auto getMessageDescriptors()
//     {
//         return std::make_tuple(makeMessage("clear", &MyClient::clear));
//     }
//
// or `static NoMessages getMessageDescriptors() { return {}; }` when it has
// none. The bindings walk the tuple in order, register each `name`
// lower-cased, and on the message call `invoke(client)` to get the member's
// MessageResult back. The descriptor is
// a literal type, so the tuple can also be a constexpr constant.
//
// Only non-const members are taken; a message is an action on the client.

#include "clients/common/Result.hpp"

#include <tuple>
#include <utility>

namespace tarno::client
{

template <typename Client, typename R, typename... Args> struct Message
{
    using ClientType = Client;
    using ResultType = MessageResult<R>;
    using Method = MessageResult<R> (Client::*)(Args...);

    const char* name;
    Method method;

    MessageResult<R> invoke(Client& client, Args... args) const
    {
        return (client.*method)(std::forward<Args>(args)...);
    }
};

template <typename Client, typename R, typename... Args>
constexpr Message<Client, R, Args...> makeMessage(const char* name,
                                                  MessageResult<R> (Client::*method)(Args...))
{
    return {name, method};
}

using NoMessages = std::tuple<>;

} // namespace tarno::client
