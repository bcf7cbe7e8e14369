#pragma once

#include <QException>
#include <QString>

#include <string>

namespace vectorvault {

// The error that the stores' write and read and the index's persist and restore raise to their callers. A future
// carries it to whoever waits on it as this type (catch it with onFailed or QException).
class VectorvaultError final : public QException {
public:
    explicit VectorvaultError(const QString& message)
        : m_message(message.toStdString())
    {}

    QString message() const { return QString::fromStdString(m_message); }
    const char* what() const noexcept override { return m_message.c_str(); }
    void raise() const override { throw *this; }
    VectorvaultError* clone() const override { return new VectorvaultError(*this); }

private:
    std::string m_message;
};

} // namespace vectorvault
