#pragma once

#include <QList>

namespace vectorvault {

// An embedding vector. Implicitly shared, so a worker thread can take a snapshot cheaply.
using Embedding = QList<float>;

} // namespace vectorvault
