#pragma once

// How the substitute host runs audio once startAudio has built the chain.
//   - deterministic: nothing runs until play hands the host a block of
//     samples; then, for each vector, the audio thread calls the perform
//     routines and, before the next vector, the scheduler thread runs every
//     clock that fell due. The same input gives the same output, event for
//     event: the mode for tests and tools.
//   - freeRunning: the audio thread runs vectors paced to real time while
//     the scheduler thread ticks every millisecond, both at once, as they
//     do in Max: the mode for stress and thread-sanitizer tests.

namespace tarno::hostsim
{

enum class AudioMode
{
    deterministic,
    freeRunning
};

} // namespace tarno::hostsim
