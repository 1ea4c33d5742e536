#pragma once
// Interlocked operations on reference counts; each answers the value after the operation, except
// the exchange, which answers the value before it.

#include "com/ComTypes.h"

#include <atomic>

inline LONG InterlockedIncrement(std::atomic<LONG>* value) { return value->fetch_add(1) + 1; }
inline LONG InterlockedDecrement(std::atomic<LONG>* value) { return value->fetch_sub(1) - 1; }
inline LONG InterlockedExchange(std::atomic<LONG>* value, LONG newValue) { return value->exchange(newValue); }
