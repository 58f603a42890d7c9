#pragma once

namespace toolbox::platform {

// Gives the calling thread an alternate signal stack of its own, so that a fatal-signal handler
// installed with SA_ONSTACK still runs when this thread overflows its stack (the kernel keeps
// the alternate stack per thread; a new thread starts without one).
//
// Call it in normal context at the start of every thread the program starts; later calls on the
// same thread do nothing. The stack is released when the thread ends. A stack someone else set
// on the thread (a sanitizer's, for one) is kept as it is. Returns false when the thread has no
// alternate stack afterwards; the thread then runs on, but an overflow on it ends the process
// without a crash report.
bool ensureThreadSignalStack();

} // namespace toolbox::platform
