#pragma once
// Holds the server's memory lock for a scope, from outside the server (the facade).

#include "CalyxIMemAPI.h"

class ServerLockGuard {
public:
    explicit ServerLockGuard(const CalyxIMemAPI* server) : m_server(server) { m_server->MAPI_lock(true); }
    ~ServerLockGuard() { m_server->MAPI_lock(false); }
    ServerLockGuard(const ServerLockGuard&) = delete;
    ServerLockGuard& operator=(const ServerLockGuard&) = delete;

private:
    const CalyxIMemAPI* m_server;
};
