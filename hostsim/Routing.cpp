#include "hostsim/HostState.hpp"

namespace tarno::hostsim
{

namespace
{

// Deep enough for any real patch; a feedback loop through connections stops
// here instead of overflowing the stack.
constexpr int kMaxDepth = 256;

// What one thread is delivering: the loop depth, whether a loop was stopped,
// and the inlet of every delivery under way, innermost last. Kept per thread
// because the real host delivers from its main and scheduler threads at once,
// and neither may see the other's depth or inlet numbers.
struct Delivery
{
    const Instance* object;
    long inlet;
};

struct ThreadDeliveries
{
    int depth = 0;
    bool loopStopped = false;
    std::vector<Delivery> stack;
};

ThreadDeliveries& thisThread() noexcept
{
    thread_local ThreadDeliveries deliveries;
    return deliveries;
}

// Writes the inlet number into every location the object's proxies
// registered. The module may read it from another thread while it is written
// here; the store is atomic so that is no data race on the host's part.
void storeInlet(const Instance& obj, long inlet) noexcept
{
    for (auto* p : obj.proxies)
        if (p->inletLocation != nullptr)
            __atomic_store_n(p->inletLocation, inlet, __ATOMIC_RELAXED);
}

} // namespace

long HostState::currentInlet(const Instance& obj) noexcept
{
    const auto& stack = thisThread().stack;
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (it->object == &obj)
            return it->inlet;
    return 0;
}

void HostState::dispatch(Instance& obj, long inlet, t_symbol* selector, long ac, t_atom* av)
{
    // Once a loop has been stopped, every delivery of the same chain is
    // dropped until the outermost call returns: an outlet wired to several
    // inlets would otherwise restart the loop from each of them, and the
    // deliveries would multiply without end.
    ThreadDeliveries& thread = thisThread();
    if (thread.loopStopped)
        return;
    if (thread.depth >= kMaxDepth)
    {
        thread.loopStopped = true;
        errorFor(obj, "stack overflow: message loop stopped");
        return;
    }
    struct DepthGuard
    {
        ThreadDeliveries& thread;
        explicit DepthGuard(ThreadDeliveries& t, const Instance& obj, long inlet) : thread(t)
        {
            thread.stack.push_back({&obj, inlet});
            ++thread.depth;
        }
        ~DepthGuard()
        {
            thread.stack.pop_back();
            if (--thread.depth == 0)
                thread.loopStopped = false;
        }
    } guard(thread, obj, inlet);

    const int number = obj.number;
    storeInlet(obj, inlet);

    static t_symbol* const listSym = Registry::instance().intern("list");
    if (selector == nullptr)
        selector = listSym;
    const std::string name = selector->s_name;
    const MethodRecord* m = obj.cls->findMethod(name);
    if (m != nullptr && !m->isPrivate())
    {
        if (m->isGimme())
            callAs<void (*)(void*, t_symbol*, long, t_atom*)>(m->fn)(obj.record, selector, ac, av);
        else if (m->takesNothing())
            callAs<void (*)(void*)>(m->fn)(obj.record);
        else if (m->takesLong())
            callAs<void (*)(void*, t_atom_long)>(m->fn)(obj.record, ac > 0 ? atom_getlong(av) : 0);
        else if (m->takesFloat())
            callAs<void (*)(void*, double)>(m->fn)(obj.record, ac > 0 ? atom_getfloat(av) : 0.0);
        else
            errorFor(obj, "method \"" + name +
                              "\" takes typed arguments, which this host does not pass");
    }
    else if (AttrRecord* attr = m == nullptr ? obj.cls->findAttribute(name) : nullptr)
    {
        if (attr->writable())
            applyAttribute(obj, *attr, ac, av);
        else
            errorFor(obj, "attribute \"" + name + "\" is read-only");
    }
    else if (AttrRecord* queried = m == nullptr ? attributeQuery(obj, name) : nullptr)
    {
        answerQuery(obj, *queried);
    }
    else
    {
        errorFor(obj, "doesn't understand \"" + name + "\"");
    }

    // The handler may have freed the object; only a live one gets its inlet
    // back: that of the delivery this one is nested in, or 0.
    if (byNumber(number) == &obj)
    {
        thread.stack.pop_back();
        storeInlet(obj, currentInlet(obj));
        thread.stack.push_back({&obj, inlet});
    }
}

AttrRecord* HostState::attributeQuery(const Instance& obj, const std::string& selector) const
{
    if (selector.size() <= 3 || selector.compare(0, 3, "get") != 0)
        return nullptr;
    AttrRecord* attr = obj.cls->findAttribute(selector.substr(3));
    return attr != nullptr && attr->readable() ? attr : nullptr;
}

void HostState::answerQuery(Instance& obj, AttrRecord& attr)
{
    if (obj.dumpout == nullptr)
    {
        errorFor(obj, "cannot answer \"get" + attr.name + "\": the object has no dumpout outlet");
        return;
    }
    const Atoms value = readAttribute(obj, attr, nullptr);
    ScratchAtoms atoms(value);
    deliver(*obj.dumpout, Registry::instance().intern(attr.name.c_str()), atoms.size(),
            atoms.data());
}

void HostState::deliver(OutletRecord& outlet, t_symbol* selector, long ac, t_atom* av)
{
    Instance* owner = outlet.owner;
    if (observed())
    {
        OutletEvent e;
        e.object = owner->number;
        e.outlet = owner->outletIndex(&outlet);
        e.selector = selector ? selector->s_name : "list";
        e.atoms = toAtoms(ac, av);
        emit(std::move(e));
    }

    // By index, under the records lock for each step: a delivery may free
    // an object and so drop its connections, and nothing is copied per send.
    for (size_t i = 0;; ++i)
    {
        Connection c;
        {
            std::lock_guard<std::recursive_mutex> lock(mRecords);
            if (i >= outlet.connections.size())
                break;
            c = outlet.connections[i];
        }
        Instance* to = byNumber(c.object);
        if (to != nullptr && c.inlet < to->inletCount())
            dispatch(*to, c.inlet, selector, ac, av);
    }
}

} // namespace tarno::hostsim
