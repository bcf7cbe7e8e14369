#pragma once

#include "widgets/PickerView.h"

#include <QFuture>
#include <QStringList>

#include <functional>
#include <optional>

namespace quillwork {

class AppSettings;

// The Ollama model choice: the models installed on the Ollama server, asked for again each time the picker
// appears. No list yet reads "Loading...", an empty one "No models installed", a server that gave none says where to
// fix it.
class OllamaPickerView final : public PickerView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OllamaPickerView)

public:
    // The names of the server's installed models, in the server's order; none when the server cannot be asked.
    using FetchModels = std::function<QFuture<std::optional<QStringList>>()>;

    OllamaPickerView(AppSettings& settings, FetchModels fetchModels,
                     std::optional<QStringList> ollamaModels = std::nullopt, QWidget* parent = nullptr);

    std::optional<QStringList> ollamaModels() const { return m_ollamaModels; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    AppSettings& m_settings;
    FetchModels m_fetchModels;
    std::optional<QStringList> m_ollamaModels;
    bool m_asked = false; // the server has answered or failed at least once
};

} // namespace quillwork
