#pragma once

// The live Host's record of each object it made: the object's class and
// record, its proxies and outlets with their connections, and where it
// stands in the audio set-up. HostState owns them and guards them with its
// records lock.

#include "maxapi/maxapi.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tarno::hostsim
{

struct Instance;

struct ProxyRecord
{
    t_object header{};
    Instance* owner = nullptr; // null once the owner is gone
    long id = 0;
    long* inletLocation = nullptr;
};

struct Connection
{
    int object = 0;
    int inlet = 0;
};

struct OutletRecord
{
    Instance* owner = nullptr;
    std::string type; // "" for a message outlet
    std::vector<Connection> connections;
};

struct Instance
{
    int number = 0;
    t_class* cls = nullptr;
    t_object* record = nullptr;
    bool freeing = false;
    bool dspSetUp = false;   // z_dsp_setup was called
    long signalInlets = 0;   // as z_dsp_setup was told
    bool dspFreed = false;   // z_dsp_free was called
    bool inDspChain = false; // reached by dsp64 and not yet z_dsp_free'd
    std::vector<ProxyRecord*> proxies;
    std::vector<std::unique_ptr<OutletRecord>> outlets; // index 0 is the leftmost
    OutletRecord* dumpout = nullptr;
    std::map<std::string, void*> obex;

    int outletIndex(const OutletRecord* o) const;
    int signalOutlets() const;
    int inletCount() const { return 1 + static_cast<int>(proxies.size()); }
};

} // namespace tarno::hostsim
