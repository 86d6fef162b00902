#pragma once
// A stdio stream over an open file that obeys the write limit and the
// close failure of the test switches. Unbuffered, so that a short write
// shows in the fwrite that made it.
#include <cstdio>

namespace qxsys {

class FaultStream {
public:
    // Takes `inner` over; on failure closes it and answers null.
    static FILE* Wrap(FILE* inner, bool closeFails);

private:
    FaultStream(FILE* inner, bool closeFails) : m_inner(inner), m_closeFails(closeFails) {}

    static ssize_t Read(void* cookie, char* buffer, size_t size);
    static ssize_t Write(void* cookie, const char* buffer, size_t size);
    static int Seek(void* cookie, off64_t* offset, int whence);
    static int Close(void* cookie);

    FILE* m_inner;
    bool m_closeFails;
};

}  // namespace qxsys
