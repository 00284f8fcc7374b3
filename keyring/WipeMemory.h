#pragma once

#include <cstddef>

// Overwrites memory that held a secret with zeros, in a way the compiler may
// not drop as a dead store: a secret's last copy is wiped just before its
// buffer is released.
inline void wipeMemory(void* data, std::size_t size)
{
    volatile unsigned char* p = static_cast<volatile unsigned char*>(data);
    while (size--)
        *p++ = 0;
}
