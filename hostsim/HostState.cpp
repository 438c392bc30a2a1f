#include "hostsim/HostState.hpp"

namespace tarno::hostsim
{

// Set by the constructor and cleared by the destructor without a look at who set it, so the code
// counts on one HostState being alive at a time.
HostState* HostState::sCurrent = nullptr;

HostState::HostState()
{
    discardHeld();
    sCurrent = this;
}

HostState::~HostState()
{
    // The listener's captures may be gone already (it often lives on the
    // stack of whoever owns the Host); tear-down lines are only recorded.
    listener = nullptr;
    // The host's threads go first: no perform or clock routine may run
    // while the objects are freed.
    mAudio.stop();
    try
    {
        for (;;)
        {
            void* newest = nullptr;
            {
                std::lock_guard<std::recursive_mutex> lock(mRecords);
                if (mInstances.empty())
                    break;
                newest = mInstances.rbegin()->second->record;
            }
            freeObject(newest);
        }
    }
    catch (...)
    {
        // Tear-down goes on; a failure here has nobody left to tell.
    }
    mProxies.clear();
    sCurrent = nullptr;
}

HostState* HostState::current() noexcept
{
    return sCurrent;
}

} // namespace tarno::hostsim
