#include "widgets/OllamaPickerView.h"

#include "app/AppSettings.h"
#include "services/network/ShownAddress.h"
#include "vectorvault/Continuation.h"

namespace quillwork {

OllamaPickerView::OllamaPickerView(AppSettings& settings, FetchModels fetchModels,
                                   std::optional<QStringList> ollamaModels, QWidget* parent)
    : PickerView(tr("Ollama model:"), parent)
    , m_settings(settings)
    , m_fetchModels(std::move(fetchModels))
    , m_ollamaModels(std::move(ollamaModels))
{
    connect(this, &PickerView::chosen, this, [this](const QVariant& value) {
        m_settings.setOllamaModel(value.toString());
        refresh();
    });
    refresh();
}

void OllamaPickerView::showEvent(QShowEvent* event)
{
    PickerView::showEvent(event);
    vectorvault::continueOn(this, m_fetchModels()).then([this](const std::optional<QStringList>& models) {
        m_ollamaModels = models;
        m_asked = true;
        refresh();
    });
}

void OllamaPickerView::refresh()
{
    QList<Row> rows;
    if (!m_ollamaModels && m_asked) {
        // Waiting for a list that will not come would read as "Loading..." for good.
        rows.append(Row{tr("Not answering: Settings → Ollama"),
                        tr("Ollama at %1 is not answering: is it running? Settings → Ollama")
                            .arg(shownAddress(m_settings.ollamaURL())),
                        QVariant(), false});
    } else if (!m_ollamaModels) {
        rows.append(Row{tr("Loading..."), QString(), QVariant(), false});
    } else if (m_ollamaModels->isEmpty()) {
        rows.append(Row{tr("No models installed"), QString(), QVariant(), false});
    } else {
        for (const QString& name : *m_ollamaModels) {
            rows.append(Row{name, QString(), name});
        }
    }
    setRows(rows, m_settings.ollamaModel());
}

} // namespace quillwork
