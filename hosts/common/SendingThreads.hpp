#pragma once

// Which threads are sending an object's output, and the storage each one
// sends from. An object sends outside its critical region: the outlets run
// other objects' code, and an object that waited there for another
// object's region while holding its own would deadlock with a second
// thread doing the same the other way round. So two threads can be sending
// one object's output at once, and each sends from its own copy of its
// frame, made under the region, never from lists another frame is
// overwriting.
//
// The count per thread is the feedback guard. A list or message that
// reaches the object on a thread that is sending its output can only have
// come round a connection from the object's own outlets: running it would
// recurse, and with an outlet wired to several inlets the echoes would
// multiply without end. One that arrives on any other thread is an
// ordinary message and runs.
//
// Every call is made under the object's region (a host with one thread
// needs none), but one: a thread ends its send with Outgoing::finished, off
// the region, so that a frame takes the region no more often than it would
// if it sent inside it. A thread's storage is made the first time that
// thread sends a frame and is kept for its next frames, so steady sending
// asks nothing of the heap; an idle entry is handed to the next new thread,
// so the table stays as small as the number of threads that send at once.

#include <atomic>
#include <cstddef>
#include <memory>
#include <thread>
#include <vector>

namespace tarno::client::impl
{

template <typename HostAtom> class SendingThreads
{
  public:
    // What one thread sends: `rows` rows of atoms, each with room for
    // `columns` values, and how many of them the current frame fills.
    class Outgoing
    {
      public:
        HostAtom* row(std::size_t r) noexcept
        {
            return mAtoms.empty() ? nullptr : mAtoms.data() + r * mColumns;
        }
        std::size_t rows() const noexcept { return mRows; }
        std::size_t count() const noexcept { return mCount; }
        void setCount(std::size_t count) noexcept { mCount = count < mColumns ? count : mColumns; }

        // The thread has sent what it entered for; callable off the region.
        // The storage is not touched again until the thread enters anew.
        void finished() noexcept { mDepth->fetch_sub(1, std::memory_order_release); }

      private:
        friend class SendingThreads;
        std::vector<HostAtom> mAtoms;
        std::size_t mRows = 0;
        std::size_t mColumns = 0;
        std::size_t mCount = 0;
        std::atomic<int>* mDepth = nullptr;
    };

    SendingThreads() = default;
    SendingThreads(const SendingThreads&) = delete;
    SendingThreads& operator=(const SendingThreads&) = delete;

    // The shape of every thread's frame storage; set once, at creation.
    void shape(std::size_t rows, std::size_t columns) noexcept
    {
        mRows = rows;
        mColumns = columns;
    }

    // Whether the calling thread is sending this object's output.
    bool sendingHere() const noexcept
    {
        const Sender* sender = find(std::this_thread::get_id());
        return sender != nullptr && sender->depth.load(std::memory_order_acquire) > 0;
    }

    // effects:  the calling thread is sending, until it calls finished() on
    //           what this returns.
    // returns:  its storage, shaped for a frame when withFrame is set.
    // requires: !sendingHere() when withFrame is set (feedback is refused
    //           before a frame runs, so a sending thread never runs another).
    // throws:   std::bad_alloc the first time a thread needs room; nothing
    //           is marked then.
    Outgoing& enter(bool withFrame)
    {
        Sender& sender = claim();
        Outgoing& out = sender.out;
        if (withFrame)
        {
            if (out.mAtoms.size() != mRows * mColumns)
            {
                out.mAtoms.resize(mRows * mColumns);
                out.mRows = mRows;
                out.mColumns = mColumns;
            }
            out.mCount = 0;
        }
        out.mDepth = &sender.depth;
        sender.depth.fetch_add(1, std::memory_order_relaxed);
        return out;
    }

  private:
    struct Sender
    {
        std::thread::id thread; // written and read under the region only
        std::atomic<int> depth{0};
        Outgoing out;
    };

    Sender* find(std::thread::id thread) const noexcept
    {
        for (const auto& sender : mSenders)
            if (sender->thread == thread)
                return sender.get();
        return nullptr;
    }

    Sender& claim()
    {
        const std::thread::id self = std::this_thread::get_id();
        if (Sender* own = find(self))
            return *own;
        // An idle entry's last owner is done with its storage: its
        // finished() happened before this sees the count at 0.
        for (auto& sender : mSenders)
            if (sender->depth.load(std::memory_order_acquire) == 0)
            {
                sender->thread = self;
                return *sender;
            }
        // Entries are held by pointer: a thread keeps a reference to its
        // storage while it sends, outside the region, as the table grows.
        mSenders.push_back(std::make_unique<Sender>());
        mSenders.back()->thread = self;
        return *mSenders.back();
    }

    std::vector<std::unique_ptr<Sender>> mSenders;
    std::size_t mRows = 0;
    std::size_t mColumns = 0;
};

} // namespace tarno::client::impl
