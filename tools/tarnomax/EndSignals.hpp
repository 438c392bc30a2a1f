#pragma once

// The signals that end a run from outside (INT, TERM, HUP) still end it,
// by the signal, as a pipeline expects; but first standard output is
// flushed, so that the lines written so far reach the reader whole instead
// of being cut at the edge of a buffer.
//
// A thread waits for the signals, so that the flush runs on an ordinary
// thread and not in a handler, where stdio may not be called. The event
// writer puts each line out in one piece, so the flush never splits one.
// A flush that cannot finish (a full pipe that nobody reads) holds the end
// back; KILL still ends the process at once.

namespace tarno::tools
{

// Call before any other thread is made: every thread made after it leaves
// these signals to the waiting thread. With `interrupt` false, INT keeps its
// own handling (the prompt's Ctrl-C) and only TERM and HUP are taken.
void flushOnEndSignals(bool interrupt);

} // namespace tarno::tools
