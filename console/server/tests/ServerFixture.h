#pragma once
// A memory-API server made through the factory on the shipped definition files, released when
// the holder goes.

#include "CalyxIMemAPI.h"
#include "CalyxMemAPIFactory.h"

#include <gtest/gtest.h>

inline CalyxIMemAPI* createServer()
{
    IUnknown* factory = MemAPI_Factory();
    void* out = nullptr;
    const HRESULT result = factory->QueryInterface(IID_IMemAPI, &out);
    factory->Release();
    EXPECT_EQ(result, S_OK);
    return static_cast<CalyxIMemAPI*>(static_cast<IMemAPI*>(out));
}

class ServerHolder {
public:
    ServerHolder() : m_server(createServer()) {}
    ~ServerHolder()
    {
        if (m_server)
            m_server->Release();
    }
    ServerHolder(const ServerHolder&) = delete;
    ServerHolder& operator=(const ServerHolder&) = delete;

    CalyxIMemAPI* operator->() const { return m_server; }
    CalyxIMemAPI* get() const { return m_server; }

private:
    CalyxIMemAPI* m_server;
};

// Tests of a suite that share one server, made before the suite's first test and released after
// its last.
class SharedServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_server = new ServerHolder(); }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }
    static CalyxIMemAPI* server() { return s_server->get(); }

private:
    inline static ServerHolder* s_server = nullptr;
};
