#pragma once

// ClientWrapper owns one client for a host object, together with the
// parameter view the client reads. Its static `descript` is the client's
// parameter table, from which the host builds its parameter set and
// attributes. The holder starts empty so that the host can first apply
// creation arguments to the parameters and only then construct the client
// over them; replacing the client (at every audio start) is a move
// assignment from a freshly built holder.

#include "core/TarnoContext.hpp"

#include <optional>
#include <utility>

namespace tarno::client
{

template <typename Client> class ClientWrapper
{
  public:
    using ClientType = Client;
    using ParamDescType = typename Client::ParamDescType;
    using ParamSetViewType = typename Client::ParamSetViewType;

    static constexpr const ParamDescType& descript = Client::getParameterDescriptors();

    ClientWrapper() = default;

    // throws: whatever the client's constructor throws (allocation).
    ClientWrapper(ParamSetViewType& params, TarnoContext& context) : mParams(&params)
    {
        mClient.emplace(params, context);
    }

    ClientWrapper(ClientWrapper&&) noexcept = default;

    // Takes over the other's client (by the client's own move assignment
    // when this one holds a client already) and its view.
    ClientWrapper& operator=(ClientWrapper&& other) noexcept
    {
        if (this != &other)
        {
            mClient = std::move(other.mClient);
            if (other.mParams)
                setParams(*other.mParams);
        }
        return *this;
    }

    ClientWrapper(const ClientWrapper&) = delete;
    ClientWrapper& operator=(const ClientWrapper&) = delete;

    // Points the holder and its client at params.
    void setParams(ParamSetViewType& params) noexcept
    {
        mParams = &params;
        if (mClient)
            mClient->setParams(params);
    }

    // Exchanges the two holders' clients and views, in constant time.
    void swap(ClientWrapper& other) noexcept
    {
        mClient.swap(other.mClient);
        std::swap(mParams, other.mParams);
    }

    bool hasClient() const noexcept { return mClient.has_value(); }
    Client& client() noexcept { return *mClient; }
    const Client& client() const noexcept { return *mClient; }
    void reset() noexcept { mClient.reset(); }

  private:
    ParamSetViewType* mParams = nullptr;
    std::optional<Client> mClient;
};

} // namespace tarno::client
