#include "services/platform/NullSpeechRecognitionBackend.h"

#include <QPromise>

#include <stdexcept>

namespace quillwork {

QFuture<QString> NullSpeechRecognitionBackend::recognize(const QString&)
{
    QPromise<QString> promise;
    promise.start();
    promise.setException(std::make_exception_ptr(std::runtime_error("this desktop has no speech recogniser")));
    promise.finish();
    return promise.future();
}

} // namespace quillwork
