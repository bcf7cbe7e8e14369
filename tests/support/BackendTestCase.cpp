#include "tests/support/BackendTestCase.h"

namespace quillwork::testing {

BackendTestCase::BackendTestCase() = default;

BackendTestCase::~BackendTestCase() = default;

bool BackendTestCase::startBackend()
{
    return m_server.listen();
}

void BackendTestCase::beginBackendTest()
{
    m_server.reset();
    m_store = std::make_unique<TemporarySettings>();
}

void BackendTestCase::endBackendTest()
{
    m_store.reset();
}

ServiceEndpoints BackendTestCase::backendEndpoints(std::chrono::milliseconds transferTimeout) const
{
    return ServiceEndpoints{m_server.baseUrl(), m_server.baseUrl(), transferTimeout};
}

} // namespace quillwork::testing
