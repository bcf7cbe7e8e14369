#include "memory/RememberText.h"

#include "memory/SimilarityIndexController.h"

#include <QCoreApplication>

namespace quillwork {

namespace {

std::optional<QString> notRemembered(const AddResult& result)
{
    if (const std::optional<QString> error = result.errorMessage()) {
        return error;
    }
    if (result.stored == 0 && result.duplicates == 0) {
        return QCoreApplication::translate("RememberText", "There was no text to remember.");
    }
    return std::nullopt;
}

} // namespace

QFuture<std::optional<QString>> rememberText(SimilarityIndexController& memory, const QString& text,
                                             const QString& source)
{
    return memory.add(text, QString(), source)
        .then(&memory,
              [&memory](const AddResult& result) -> QFuture<std::optional<QString>> {
                  if (const std::optional<QString> error = notRemembered(result)) {
                      return QtFuture::makeReadyFuture(error);
                  }
                  return memory.save()
                      .then(&memory, [] { return std::optional<QString>(); })
                      .onFailed(&memory, [](const std::exception& error) {
                          return std::optional<QString>(
                              QCoreApplication::translate("RememberText", "The memory could not be saved: %1")
                                  .arg(QString::fromUtf8(error.what())));
                      });
              })
        .unwrap();
}

} // namespace quillwork
