#pragma once

#include "app/AppSettings.h"
#include "services/chat/ChatService.h"
#include "widgets/PickerView.h"

namespace quillwork {

// What a catalogue picker reads and writes for its setting: specialised for Model, EmbeddingsModel, VisionModel and
// AudioModel.
template <typename Enum> struct CataloguePickerTraits;

// A picker of a model setting that offers only the models whose back-end is configured. With no chat back-end
// configured at all it sends the user to the settings window each time it appears.
template <typename Enum> class CataloguePickerView final : public PickerView {
    using Traits = CataloguePickerTraits<Enum>;

public:
    explicit CataloguePickerView(AppSettings& settings, QWidget* parent = nullptr)
        : PickerView(Traits::title(), parent)
        , m_settings(settings)
    {
        connect(this, &PickerView::chosen, this, [this](const QVariant& value) {
            if (const std::optional<Enum> model = fromRawValue<Enum>(value.toString())) {
                Traits::store(m_settings, *model);
            }
            refresh();
        });
        // A token or model set in another window changes the rows at once.
        connect(&m_settings, &AppSettings::changed, this, [this] { refresh(); });
        refresh();
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        PickerView::showEvent(event);
        refresh();
        ChatService::requireBackEnd(m_settings);
    }

private:
    void refresh()
    {
        QList<Row> rows;
        for (const Enum model : Traits::available(m_settings)) {
            const auto record = info(model);
            Row row{record.name, record.description, rawValue(model)};
            // An Ollama row names the server's model, which the catalogue cannot know.
            if (record.provider == Provider::ollama) {
                const QString bracket = QStringLiteral(" (%1)").arg(m_settings.ollamaModel());
                row.label += bracket;
                row.helpText += bracket;
            }
            rows.append(row);
        }
        const Enum current = Traits::current(m_settings);
        if (rows.isEmpty()) {
            rows.append(Row{tr("None"), tr("No model available"), QVariant()});
        } else if (!Traits::available(m_settings).contains(current)) {
            // The stored choice stays in view, as the prices and the answers it would give speak of it.
            rows.prepend(Row{tr("%1 (not set up)").arg(info(current).name),
                             tr("Its service is not set up: choose another model, or set the service up in the "
                                "settings."),
                             rawValue(current), false});
        }
        setRows(rows, rawValue(current));
    }

    AppSettings& m_settings;
};

template <> struct CataloguePickerTraits<Model> {
    static QString title();
    static QList<Model> available(const AppSettings& settings);
    static Model current(const AppSettings& settings) { return settings.model(); }
    static void store(AppSettings& settings, Model model) { settings.setModel(model); }
};

template <> struct CataloguePickerTraits<EmbeddingsModel> {
    static QString title();
    static QList<EmbeddingsModel> available(const AppSettings& settings);
    static EmbeddingsModel current(const AppSettings& settings) { return settings.embeddingModel(); }
    static void store(AppSettings& settings, EmbeddingsModel model) { settings.setEmbeddingModel(model); }
};

template <> struct CataloguePickerTraits<VisionModel> {
    static QString title();
    static QList<VisionModel> available(const AppSettings& settings);
    static VisionModel current(const AppSettings& settings) { return settings.visionModel(); }
    static void store(AppSettings& settings, VisionModel model) { settings.setVisionModel(model); }
};

template <> struct CataloguePickerTraits<AudioModel> {
    static QString title();
    static QList<AudioModel> available(const AppSettings& settings);
    static AudioModel current(const AppSettings& settings) { return settings.audioModel(); }
    static void store(AppSettings& settings, AudioModel model) { settings.setAudioModel(model); }
};

using ModelPickerView = CataloguePickerView<Model>;
using EmbeddingsPickerView = CataloguePickerView<EmbeddingsModel>;
using VisionPickerView = CataloguePickerView<VisionModel>;
using AudioPickerView = CataloguePickerView<AudioModel>;

} // namespace quillwork
