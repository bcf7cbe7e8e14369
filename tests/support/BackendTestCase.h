#pragma once

#include "services/network/ServiceEndpoints.h"
#include "tests/support/FakeBackendServer.h"
#include "tests/support/TemporarySettings.h"

#include <chrono>
#include <memory>

namespace quillwork::testing {

// The fixture base of the tests that drive a road through the back-ends: the fake back-end, listening from the
// test case's start and emptied before each test, and a fresh settings store for each test (no keyring asked). A
// test case derives from it beside QObject and calls startBackend() from initTestCase(), beginBackendTest() from
// init() and endBackendTest() from cleanup(), where the store must go.
class BackendTestCase {
protected:
    BackendTestCase();
    ~BackendTestCase();
    BackendTestCase(const BackendTestCase&) = delete;
    BackendTestCase& operator=(const BackendTestCase&) = delete;

    // True once the fake back-end listens.
    [[nodiscard]] bool startBackend();
    // Forgets what the back-end received and was told to answer, and gives the test an empty settings store.
    void beginBackendTest();
    // Removes the test's settings store.
    void endBackendTest();
    // OpenAI and Gemini at the fake back-end.
    ServiceEndpoints backendEndpoints(std::chrono::milliseconds transferTimeout = std::chrono::seconds(30)) const;

    FakeBackendServer m_server;

private:
    std::unique_ptr<TemporarySettings> m_store;
};

} // namespace quillwork::testing
