#pragma once

#include <QString>

#include <memory>

namespace quillwork {

// An object a platform back-end made, or why it could not make it.
template <typename T> struct OrError {
    std::unique_ptr<T> value;
    QString error;

    explicit operator bool() const { return value != nullptr; }
};

} // namespace quillwork
