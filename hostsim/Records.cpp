/*
 * Keeps the live host's objects with their proxies and outlets, and finds which of them a pointer
 * coming back from a module belongs to. newInstance enters an object under its record's address
 * and under its number; newProxy and newOutlet attach parts to it, each entered in an address
 * table of its own. freeObject takes clocks, proxies and objects alike, and for an object undoes
 * these entries in an order that lets the class's free routine still use them. The tables share
 * the lock mRecords, which is recursive so that lookups can nest inside a caller that holds it;
 * the DSP chain has a separate mutex.
 */
#include "hostsim/HostError.hpp"
#include "hostsim/HostState.hpp"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace tarno::hostsim
{

namespace
{

// Written into the header of every record this host hands out.
constexpr t_ptr_int kObjectMagic = 0x74726e6f;

} // namespace

// Compares addresses, so an outlet of another object gives -1 even if its type is the same.
int Instance::outletIndex(const OutletRecord* o) const
{
    for (size_t i = 0; i < outlets.size(); ++i)
        if (outlets[i].get() == o)
            return static_cast<int>(i);
    return -1;
}

int Instance::signalOutlets() const
{
    return static_cast<int>(std::count_if(outlets.begin(), outlets.end(),
                                          [](const auto& o) { return o->type == "signal"; }));
}

// Throws std::bad_alloc when there is no memory for the record. The returned pointer stays good
// until freeObject erases the object, since the table holds it through a unique_ptr.
Instance* HostState::newInstance(t_class* c)
{
    // A class size that is negative or too small still gets room for the t_object header written
    // below: a size of -8 becomes 0, then sizeof(t_object).
    const size_t size = std::max(static_cast<size_t>(std::max(c->size, 0L)), sizeof(t_object));
    void* memory = std::calloc(1, size);
    if (memory == nullptr)
        throw std::bad_alloc();
    auto inst = std::make_unique<Instance>();
    std::lock_guard<std::recursive_mutex> lock(mRecords);
    inst->number = mNextNumber++;
    inst->cls = c;
    inst->record = static_cast<t_object*>(memory);
    inst->record->o_magic = kObjectMagic;
    Instance* raw = inst.get();
    mByRecord.emplace(memory, raw);
    mInstances.emplace(raw->number, std::move(inst));
    return raw;
}

// Returns true when x was a clock, proxy or object of this host, false for null or an unknown
// address. The address is only looked up until a table knows it.
bool HostState::freeObject(void* x)
{
    if (x == nullptr)
        return false;
    if (ClockRecord* clock = mClocks.find(x))
    {
        if (clock->freed.load())
            faultOf(ownerOf(clock->argument), "freed a clock that was freed before");
        mClocks.release(*clock);
        return true;
    }
    std::unique_lock<std::recursive_mutex> lock(mRecords);
    if (auto it = mProxies.find(x); it != mProxies.end())
    {
        // Null when the object went first and left this proxy behind; then no list needs updating.
        Instance* owner = it->second->owner;
        if (owner != nullptr)
        {
            // inletCount is one more than the length of this list, so an object with two proxies
            // drops from three inlets to two here.
            auto& list = owner->proxies;
            list.erase(std::remove(list.begin(), list.end(), it->second.get()), list.end());
        }
        mProxies.erase(it);
        // Erasing destroyed the proxy record, so the code from here on uses only the owner pointer
        // copied before.
        lock.unlock();
        if (owner != nullptr && owner->freeing && owner->inDspChain)
            fault(*owner, "freed a proxy before z_dsp_free, while the DSP chain still "
                          "holds the object");
        return true;
    }
    Instance* inst = instanceOf(x);
    if (inst == nullptr)
        return false;
    // The flag is set before the free routine runs, so a second free arriving from inside that
    // routine ends here instead of running it again.
    if (inst->freeing)
        return true;
    inst->freeing = true;
    // The class's free routine runs without the records lock, so other threads can still look up
    // records meanwhile. The object stays in the tables, which lets calls such as z_dsp_free find
    // it.
    lock.unlock();
    if (inst->cls->destroy != nullptr)
        callAs<void (*)(void*)>(inst->cls->destroy)(inst->record);
    // dspFree clears this flag, so it is still set only if the object was in the chain and its
    // free routine did not call z_dsp_free.
    if (inst->inDspChain)
    {
        fault(*inst, "freed without z_dsp_free: the DSP chain would point at freed memory");
        leaveChain(*inst);
    }
    // A clock the object left behind is freed here; one still set would
    // have run its routine on freed memory.
    const size_t recordSize = static_cast<size_t>(std::max(inst->cls->size, 0L));
    if (mClocks.releaseClocksOf(inst->record, std::max(recordSize, sizeof(t_object))))
        fault(*inst, "freed while a clock it made was still set: its routine would run on "
                     "freed memory");
    lock.lock();

    // Proxies the object kept stay alive and countable: the host cannot know
    // what else still points at them.
    for (auto* p : inst->proxies)
        p->owner = nullptr;
    // mOutlets holds plain pointers to outlets the instance owns, so they must go before the
    // instance does.
    for (const auto& o : inst->outlets)
        mOutlets.erase(o.get());
    // Copied because the number is needed to drop connections that lead to this object, and to
    // erase the instance itself.
    const int number = inst->number;
    for (auto& entry : mInstances)
        for (auto& o : entry.second->outlets)
        {
            auto& c = o->connections;
            c.erase(std::remove_if(c.begin(), c.end(),
                                   [number](const Connection& k) { return k.object == number; }),
                    c.end());
        }
    // The address entry goes first, then the record, then the instance, because both earlier steps
    // read inst->record.
    mByRecord.erase(inst->record);
    std::free(inst->record);
    mInstances.erase(number);
    return true;
}

void HostState::dspSetup(t_pxobject* x, long nsignals)
{
    Instance* inst = instanceOf(x);
    if (inst == nullptr)
        return;
    if (!inst->cls->dspInit)
    {
        errorFor(*inst, "z_dsp_setup called for a class without class_dspinit");
        return;
    }
    // The fields below lie beyond a plain t_object, so a class with a smaller record is refused
    // before anything is written.
    if (static_cast<size_t>(std::max(inst->cls->size, 0L)) < sizeof(t_pxobject))
    {
        errorFor(*inst, "z_dsp_setup called for a record smaller than the signal-object header");
        return;
    }
    x->z_in = nsignals;
    x->z_proxy = nullptr;
    x->z_disabled = 0;
    x->z_count = 0;
    x->z_misc = 0;
    inst->dspSetUp = true;
    // A negative count is kept as given in z_in but counts as 0 signal inlets here.
    inst->signalInlets = std::max(nsignals, 0L);
}

void HostState::dspFree(t_pxobject* x)
{
    Instance* inst = instanceOf(x);
    if (inst == nullptr)
        return;
    inst->dspFreed = true;
    inst->inDspChain = false;
    leaveChain(*inst);
}

// Does nothing when there is no chain.
void HostState::leaveChain(const Instance& obj)
{
    std::lock_guard<std::mutex> lock(mChainMutex);
    if (mChain != nullptr)
        mChain->remove(obj);
}

Instance* HostState::instanceOf(const void* x) const
{
    std::lock_guard<std::recursive_mutex> lock(mRecords);
    auto it = mByRecord.find(x);
    return it == mByRecord.end() ? nullptr : it->second;
}

// Accepts an object's record or one of its proxies. Null means either an unknown address or a
// proxy whose owner is gone.
Instance* HostState::ownerOf(const void* x) const
{
    if (Instance* inst = instanceOf(x))
        return inst;
    if (ProxyRecord* p = proxyOf(x))
        return p->owner;
    return nullptr;
}

ProxyRecord* HostState::proxyOf(const void* x) const
{
    std::lock_guard<std::recursive_mutex> lock(mRecords);
    auto it = mProxies.find(x);
    return it == mProxies.end() ? nullptr : it->second.get();
}

OutletRecord* HostState::outletOf(const void* o) const
{
    std::lock_guard<std::recursive_mutex> lock(mRecords);
    auto it = mOutlets.find(o);
    return it == mOutlets.end() ? nullptr : it->second;
}

Instance* HostState::byNumber(int number) const
{
    std::lock_guard<std::recursive_mutex> lock(mRecords);
    auto it = mInstances.find(number);
    return it == mInstances.end() ? nullptr : it->second.get();
}

// For callers that need the object to exist: an unknown number becomes a HostError instead of a
// null.
Instance& HostState::checkedByNumber(int number) const
{
    Instance* inst = byNumber(number);
    if (inst == nullptr)
        throw HostError("object " + std::to_string(number) + " does not exist");
    return *inst;
}

void* HostState::newProxy(Instance& owner, long id, long* inletLocation)
{
    auto p = std::make_unique<ProxyRecord>();
    p->owner = &owner;
    p->id = id;
    p->inletLocation = inletLocation;
    ProxyRecord* raw = p.get();
    std::lock_guard<std::recursive_mutex> lock(mRecords);
    // The module gets the header's address, so that is the key by which proxyOf and freeObject
    // find the proxy again.
    mProxies.emplace(&raw->header, std::move(p));
    owner.proxies.push_back(raw);
    return &raw->header;
}

OutletRecord* HostState::newOutlet(Instance& owner, const char* type)
{
    auto o = std::make_unique<OutletRecord>();
    o->owner = &owner;
    o->type = type ? type : "";
    OutletRecord* raw = o.get();
    std::lock_guard<std::recursive_mutex> lock(mRecords);
    // Each new outlet goes to the front, so the last one made is the leftmost: after making A and
    // then B, B has index 0 and A index 1.
    owner.outlets.insert(owner.outlets.begin(), std::move(o));
    mOutlets.emplace(raw, raw);
    return raw;
}

// Includes proxies whose owner has been freed, until they are freed themselves.
int HostState::liveProxies() const noexcept
{
    std::lock_guard<std::recursive_mutex> lock(mRecords);
    return static_cast<int>(mProxies.size());
}

void HostState::connect(OutletRecord& outlet, int object, int inlet)
{
    std::lock_guard<std::recursive_mutex> lock(mRecords);
    outlet.connections.push_back({object, inlet});
}

int HostState::numberOfRecordHolding(const void* address) const
{
    const auto* at = static_cast<const char*>(address);
    std::lock_guard<std::recursive_mutex> lock(mRecords);
    for (const auto& entry : mInstances)
    {
        const Instance& inst = *entry.second;
        const auto* record = reinterpret_cast<const char*>(inst.record);
        // The same size newInstance allocated. The end is exclusive: a 64-byte record at 1000
        // holds 1063 but not 1064.
        const size_t size =
            std::max(static_cast<size_t>(std::max(inst.cls->size, 0L)), sizeof(t_object));
        if (at >= record && at < record + size)
            return inst.number;
    }
    // No object's record holds the address.
    return 0;
}

std::vector<int> HostState::objectNumbers() const
{
    std::vector<int> numbers;
    std::lock_guard<std::recursive_mutex> lock(mRecords);
    for (const auto& entry : mInstances)
        numbers.push_back(entry.first);
    return numbers;
}

} // namespace tarno::hostsim
